#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Routine.h"

namespace Brellix {

class WebTransfer;

// One HTTP request and its answer. The transfer runs without a thread of ours: it advances each
// time it is pumped, which the awaitable of Send() does once a frame, so a routine simply writes
//     WebRequest request = WebRequest::Get(url);
//     co_await request.Send();
// The request lives in the routine's frame; when the routine's owner is destroyed, the frame and
// with it the transfer go away, which cancels it, and the routine never resumes.
// The transfer is carried out by the WebTransport the engine's owner provided.
class WebRequest {
  public:
    enum class Method { Get, Post };
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // Past any limit the request ends as a network error, so a hung service cannot hold a
    // waiting routine forever and a huge answer cannot fill the memory.
    struct Limits {
        std::chrono::milliseconds connect{10'000};
        std::chrono::milliseconds total{60'000};
        std::size_t body = 16 * 1024;  // bytes of answer; past it the transfer is aborted
    };

    // Why no complete answer came.
    enum class Failure {
        None,
        NotConfigured,  // no address, an unparsable one, or one under the reserved ".invalid"
        Insecure,       // plain http:// to a host other than this machine
        Unreachable,    // no connection, or it broke (or the program provided no transport)
        TimedOut,
        TooLarge,  // the answer passed Limits::body
    };

    // The answer's bytes as a transport hands them over, refused past Limits::body.
    class Received {
      public:
        explicit Received(std::size_t limit = 0) : _limit(limit) {}
        // False, keeping nothing of `bytes`, once the answer would pass the limit.
        bool Append(std::string_view bytes) {
            if (_overflowed || _bytes.size() + bytes.size() > _limit) {
                _overflowed = true;
                return false;
            }
            _bytes.append(bytes);
            return true;
        }
        bool Overflowed() const { return _overflowed; }
        std::string Take() { return std::move(_bytes); }

      private:
        std::string _bytes;
        std::size_t _limit;
        bool _overflowed = false;
    };

    static WebRequest Get(std::string url, Headers headers = {});
    static WebRequest Post(std::string url, std::string body, Headers headers = {});

    WebRequest(Method method, std::string url, std::string body, Headers headers);
    ~WebRequest();
    // The awaitable of Send() points at this object: it must stay where it is.
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    void SetLimits(Limits limits) { _limits = limits; }

    // Starts the transfer (once; later calls only wait) and returns the wait for its completion.
    WaitUntil Send();

    // The answer's status code; 0 when no answer came.
    long ResponseCode() const { return _responseCode; }
    // No complete answer: the address could not be reached, the connection broke, or a limit
    // passed.
    bool IsNetworkError() const { return _failure != Failure::None; }
    Failure GetFailure() const { return _failure; }
    // The answer's body as received (bytes, not checked as UTF-8; at most Limits::body of them);
    // empty on a network error.
    const std::string& Text() const { return _text; }

    Method GetMethod() const { return _method; }
    const std::string& Url() const { return _url; }
    const std::string& Body() const { return _body; }
    const Headers& GetHeaders() const { return _headers; }
    const Limits& GetLimits() const { return _limits; }

    // Percent-encodes a value for a URL query, so that no character of it can change the request.
    static std::string EscapeQueryValue(std::string_view value);

  private:
    void Start();
    // Advances a started transfer without blocking. True once it has completed.
    bool Pump();
    void Finish(Failure failure);

    Method _method;
    std::string _url;
    std::string _body;
    Headers _headers;
    Limits _limits;

    Received _received;
    // After the body and the received bytes, so it goes first: a transfer may point at both.
    std::unique_ptr<WebTransfer> _transfer;
    bool _started = false;
    bool _done = false;
    long _responseCode = 0;
    Failure _failure = Failure::None;
    std::string _text;
};

}  // namespace Brellix
