#pragma once

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/web/WebTransport.h"

namespace Brellix::Testing {

// A web service that answers from a script, in time kept by a clock the test drives: the
// transport a flow test provides instead of HTTP. Answers are queued per method and path; every
// request that reaches it is recorded. Limits hold as on a real connection: an answer later than
// the request's total limit ends as a time-out, a body past its byte limit is refused piece by
// piece as it streams in.
class ScriptedWebService final : public WebTransport {
  public:
    struct Reply {
        enum class Kind {
            Answer,   // a status and a body
            Refused,  // nobody listens: the connection is refused at once
            Silent,   // connected, and never a byte back
            Broken,   // the body begins, then the connection breaks
        };
        int status = 200;
        std::string body;
        // When not 0: a body of this many bytes, sent in pieces, one each time the transfer is
        // pumped.
        std::size_t streamed = 0;
        double after = 0;  // seconds from the request to the answer (or the break)
        Kind kind = Kind::Answer;

        static Reply Refused() { return {0, "", 0, 0, Kind::Refused}; }
        static Reply Silent() { return {0, "", 0, 0, Kind::Silent}; }
        static Reply Broken(std::string partial, double after = 0) {
            return {200, std::move(partial), 0, after, Kind::Broken};
        }
    };
    struct Received {
        std::string method;
        std::string path;
        std::string target;                              // path and query exactly as sent
        std::multimap<std::string, std::string> params;  // the query, decoded
        WebRequest::Headers headers;
        std::string body;
        std::string Header(std::string_view name) const {
            for (auto& [key, value] : headers)
                if (SameLetters(key, name))
                    return value;
            return {};
        }
    };
    static constexpr std::size_t StreamPiece = 64 * 1024;

    explicit ScriptedWebService(const Clock& clock) : _clock(clock) {}

    // Where it answers; a request to any other address finds nobody listening.
    std::string Url() const { return "https://cuentas.example"; }

    // Queues answers for one method and path; the last one repeats once the others are used.
    void Answer(const std::string& method, const std::string& path, std::vector<Reply> replies) {
        _replies[method + " " + path].assign(replies.begin(), replies.end());
    }

    const std::vector<Received>& Requests() const { return _received; }
    int Count(const std::string& method, const std::string& path) const {
        return static_cast<int>(std::count_if(_received.begin(), _received.end(), [&](auto& r) {
            return r.method == method && r.path == path;
        }));
    }
    // How far the last streamed body got before the client stopped taking it.
    std::size_t StreamedBytes() const { return _streamedBytes; }
    // Transfers the client dropped before they ended (a cancel, a screen left).
    int Abandoned() const { return _abandoned; }
    // Transfers begun and not yet ended or dropped.
    int InFlight() const { return _inFlight; }

    std::unique_ptr<WebTransfer> Open(const WebRequest& request,
                                      WebRequest::Received& received) override {
        std::string_view url = request.Url();
        if (!url.starts_with(Url()) || (url.size() > Url().size() && url[Url().size()] != '/'))
            return std::make_unique<Transfer>(*this, Reply::Refused(), request, received);
        Received r = Parse(std::string(url.substr(Url().size())));
        r.method = request.GetMethod() == WebRequest::Method::Post ? "POST" : "GET";
        r.headers = request.GetHeaders();
        r.body = request.Body();
        Reply reply = Next(r.method + " " + r.path);
        _received.push_back(std::move(r));
        return std::make_unique<Transfer>(*this, std::move(reply), request, received);
    }

  private:
    class Transfer final : public WebTransfer {
      public:
        Transfer(ScriptedWebService& service, Reply reply, const WebRequest& request,
                 WebRequest::Received& received)
            : _service(service),
              _reply(std::move(reply)),
              _received(received),
              _startedAt(service._clock.Now()),
              _total(std::chrono::duration<double>(request.GetLimits().total).count()) {
            ++_service._inFlight;
        }
        ~Transfer() override {
            if (!_ended) {
                --_service._inFlight;
                ++_service._abandoned;
            }
        }
        Transfer(const Transfer&) = delete;
        Transfer& operator=(const Transfer&) = delete;

        std::optional<Outcome> Pump() override {
            if (_ended)
                return std::nullopt;
            double elapsed = _service._clock.Now() - _startedAt;
            using Kind = Reply::Kind;
            if (_reply.kind == Kind::Refused)
                return End({WebRequest::Failure::Unreachable});
            if (_reply.kind == Kind::Silent || elapsed < _reply.after) {
                if (elapsed >= _total)
                    return End({WebRequest::Failure::TimedOut});
                return std::nullopt;
            }
            if (_reply.kind == Kind::Broken) {
                _received.Append(_reply.body);
                return End({WebRequest::Failure::Unreachable});
            }
            if (_reply.streamed == 0) {
                if (!_received.Append(_reply.body))
                    return End({WebRequest::Failure::Unreachable});  // aborted by the client
                return End({WebRequest::Failure::None, _reply.status});
            }
            std::size_t piece = std::min(StreamPiece, _reply.streamed - _streamed);
            if (!_received.Append(std::string(piece, 'x')))
                return End({WebRequest::Failure::Unreachable});
            _streamed += piece;
            _service._streamedBytes = _streamed;
            if (_streamed == _reply.streamed)
                return End({WebRequest::Failure::None, _reply.status});
            if (elapsed >= _total)
                return End({WebRequest::Failure::TimedOut});
            return std::nullopt;
        }

      private:
        Outcome End(Outcome outcome) {
            _ended = true;
            --_service._inFlight;
            return outcome;
        }

        ScriptedWebService& _service;
        Reply _reply;
        WebRequest::Received& _received;
        double _startedAt;
        double _total;
        std::size_t _streamed = 0;
        bool _ended = false;
    };

    static bool SameLetters(std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    }
    static std::string Decoded(std::string_view text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size()) {
                out += static_cast<char>(
                    std::strtol(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
                i += 2;
            } else {
                out += text[i] == '+' ? ' ' : text[i];
            }
        }
        return out;
    }
    static Received Parse(std::string target) {
        Received r;
        r.target = target.empty() ? "/" : target;
        std::size_t question = r.target.find('?');
        r.path = r.target.substr(0, question);
        if (question == std::string::npos)
            return r;
        std::string_view query = std::string_view(r.target).substr(question + 1);
        while (!query.empty()) {
            std::string_view pair = query.substr(0, query.find('&'));
            query.remove_prefix(std::min(query.size(), pair.size() + 1));
            std::size_t equals = pair.find('=');
            r.params.emplace(
                Decoded(pair.substr(0, equals)),
                equals == std::string_view::npos ? "" : Decoded(pair.substr(equals + 1)));
        }
        return r;
    }
    Reply Next(const std::string& route) {
        auto it = _replies.find(route);
        if (it == _replies.end() || it->second.empty())
            return {404, "no such route"};
        Reply reply = it->second.front();
        if (it->second.size() > 1)
            it->second.pop_front();
        return reply;
    }

    const Clock& _clock;
    std::map<std::string, std::deque<Reply>> _replies;
    std::vector<Received> _received;
    std::size_t _streamedBytes = 0;
    int _abandoned = 0;
    int _inFlight = 0;
};

}  // namespace Brellix::Testing
