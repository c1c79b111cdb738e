#pragma once

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Brellix::Testing {

// A real HTTP server on 127.0.0.1 with an ephemeral port, running on its own thread for the
// lifetime of the object. Answers are scripted per method and path; every request is recorded.
class LoopbackServer {
  public:
    struct Reply {
        int status = 200;
        std::string body;
        // When not 0: a body of this many bytes, made and sent piece by piece as the client reads.
        std::size_t streamed = 0;
    };
    struct Received {
        std::string method;
        std::string path;
        std::string target;  // path and query exactly as sent
        std::multimap<std::string, std::string> params;
        httplib::Headers headers;
        std::string body;
        std::string Header(const std::string& name) const {
            auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
    };

    LoopbackServer() {
        auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            Reply reply = Record(request);
            response.status = reply.status;
            if (reply.streamed == 0) {
                response.set_content(reply.body, "text/plain");
                return;
            }
            response.set_content_provider(
                reply.streamed, "text/plain",
                [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    static const std::string piece(64 * 1024, 'x');
                    std::size_t n = std::min(length, piece.size());
                    if (!sink.write(piece.data(), n))
                        return false;
                    _streamedBytes = offset + n;
                    return true;
                });
        };
        _server.Get(".*", handle);
        _server.Post(".*", handle);
        _port = _server.bind_to_any_port("127.0.0.1");
        // Bound and listening already: connections wait in the backlog until the thread runs.
        _thread = std::thread([this] { _server.listen_after_bind(); });
    }
    ~LoopbackServer() {
        // stop() is lost on a server whose loop has not begun yet.
        for (int i = 0; i < 5000 && !_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        _server.stop();
        _thread.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // Queues answers for one method and path; the last one repeats once the others are used.
    void Answer(const std::string& method, const std::string& path, std::vector<Reply> replies) {
        std::lock_guard lock(_mutex);
        auto& queue = _replies[method + " " + path];
        queue.assign(replies.begin(), replies.end());
    }

    // How far the last streamed body got before the client stopped reading.
    std::size_t StreamedBytes() const { return _streamedBytes; }

    std::vector<Received> Requests() const {
        std::lock_guard lock(_mutex);
        return _received;
    }
    int Count(const std::string& method, const std::string& path) const {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (auto& r : _received)
            n += r.method == method && r.path == path ? 1 : 0;
        return n;
    }

  private:
    Reply Record(const httplib::Request& request) {
        std::lock_guard lock(_mutex);
        Received r{request.method,  request.path,
                   request.target,  {request.params.begin(), request.params.end()},
                   request.headers, request.body};
        _received.push_back(std::move(r));
        auto it = _replies.find(request.method + " " + request.path);
        if (it == _replies.end() || it->second.empty())
            return {404, "no such route"};
        Reply reply = it->second.front();
        if (it->second.size() > 1)
            it->second.pop_front();
        return reply;
    }

    httplib::Server _server;
    int _port = -1;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::map<std::string, std::deque<Reply>> _replies;
    std::vector<Received> _received;
    std::atomic<std::size_t> _streamedBytes{0};
};

}  // namespace Brellix::Testing
