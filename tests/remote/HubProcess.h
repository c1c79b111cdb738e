#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "link/NetCode.h"

extern char** environ;

namespace Brellix::Testing {

// The hub side of the remote's tests: a real UDPServer in a child process (remote_test_hub),
// commanded through its standard input. Only one link connection lives per process, so hub and
// remote cannot share one.
class HubProcess {
  public:
    struct Received {
        int code;
        std::uint64_t payload;
        bool operator==(const Received& o) const { return code == o.code && payload == o.payload; }
        long long at = 0;  // steady-clock nanoseconds when the hub's poll delivered it
    };

    explicit HubProcess(int port, std::vector<std::string> extra = {}) {
        signal(SIGPIPE, SIG_IGN);  // a hub that died must fail the test, not kill it
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::string portText = std::to_string(port);
        std::vector<char*> argv{const_cast<char*>(BRELLIX_TEST_HUB), const_cast<char*>("--port"),
                                portText.data()};
        for (auto& arg : extra)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        bool spawned =
            posix_spawn(&_pid, BRELLIX_TEST_HUB, &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        _in = in[1];
        _out = out[0];
        fcntl(_out, F_SETFL, O_NONBLOCK);
        if (!spawned)
            _pid = -1;
        else
            WaitUntilReady();
    }
    ~HubProcess() {
        Command("quit");
        close(_in);
        if (_pid > 0 && !Reap(std::chrono::seconds(5))) {
            kill(_pid, SIGKILL);  // our own child, by its id
            waitpid(_pid, nullptr, 0);
        }
        close(_out);
    }
    HubProcess(const HubProcess&) = delete;
    HubProcess& operator=(const HubProcess&) = delete;

    bool running() const { return _pid > 0 && _readyCount > 0; }

    void Command(const std::string& line) {
        std::string text = line + "\n";
        (void)!write(_in, text.data(), text.size());
    }
    void Send(NetCode code, std::uint64_t payload) {
        Command("send " + std::to_string(static_cast<int>(code)) + " " + std::to_string(payload));
    }
    // Stops the hub (its modules get the disconnect notice) and starts a new one on the port.
    void Stop() { Command("stop"); }
    void Start() { Command("start"); }

    // Takes in whatever the hub has printed; never blocks.
    void Drain() {
        char buffer[512];
        ssize_t n;
        while ((n = read(_out, buffer, sizeof buffer)) > 0)
            _pending.append(buffer, static_cast<std::size_t>(n));
        for (auto end = _pending.find('\n'); end != std::string::npos; end = _pending.find('\n')) {
            Parse(_pending.substr(0, end));
            _pending.erase(0, end + 1);
        }
    }

    const std::vector<Received>& received() const { return _received; }
    int Count(NetCode code) const {
        int n = 0;
        for (auto& r : _received)
            n += r.code == static_cast<int>(code);
        return n;
    }
    int peers() const { return _peers; }
    int readyCount() const { return _readyCount; }

    // Bounded real wait until the hub has said "ready" `count` times in all.
    bool WaitUntilReady(int count = 1, double seconds = 5.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            Drain();
            if (_readyCount >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

  private:
    void Parse(const std::string& line) {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        if (verb == "ready") {
            ++_readyCount;
        } else if (verb == "peers") {
            in >> _peers;
        } else if (verb == "recv") {
            Received r{};
            unsigned long long payload = 0;
            if (in >> r.code >> payload) {
                r.payload = payload;
                in >> r.at;
                _received.push_back(r);
            }
        }
    }
    bool Reap(std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(_pid, nullptr, WNOHANG) == _pid)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    pid_t _pid = -1;
    int _in = -1, _out = -1;
    std::string _pending;
    std::vector<Received> _received;
    int _peers = 0;
    int _readyCount = 0;
};

}  // namespace Brellix::Testing
