#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <random>
#include <thread>
#include <vector>

namespace Brellix::Testing {

// A UDP relay on loopback that holds every datagram a set time each way, as a hop on a busy
// network would: a module sends to Port(), the relay passes it on to the target port from a
// socket of its own, and passes what comes back to the module. Real sockets and real time, for
// the tests of the ENet adapter's stamps.
class DelayingRelay {
  public:
    struct Leg {
        double delay = 0;   // seconds
        double jitter = 0;  // each datagram's delay varies by up to this much either way
    };

    // `toTarget`: what a datagram from the module meets; `fromTarget`: the way back.
    DelayingRelay(int targetPort, Leg toTarget, Leg fromTarget, std::uint32_t seed = 1)
        : _toTarget(toTarget), _fromTarget(fromTarget), _random(seed) {
        _front = Open();
        _back = Open();
        _target = Loopback(targetPort);
        _thread = std::thread([this] { Run(); });
        // Real-time priority where the test may have it (as root), so that a busy machine does not
        // hold a datagram past its time: the hop keeps its set delay, like a network would.
        sched_param priority{};
        priority.sched_priority = 1;
        pthread_setschedparam(_thread.native_handle(), SCHED_FIFO, &priority);
    }
    ~DelayingRelay() {
        _stop = true;
        _thread.join();
        ::close(_front);
        ::close(_back);
    }
    DelayingRelay(const DelayingRelay&) = delete;
    DelayingRelay& operator=(const DelayingRelay&) = delete;

    // Where the module sends.
    int Port() const { return PortOf(_front); }

    // From now on nothing passes either way, as when a module dies or walks out of range.
    void Cut() { _cut = true; }
    // The next datagram from the target to the module of at least `bytes` bytes is lost (an ENet
    // datagram that carries a message, not a bare acknowledgement or ping).
    void LoseNextFromTarget(std::size_t bytes) { _loseFromTarget = bytes; }

  private:
    using Clock = std::chrono::steady_clock;
    struct Held {
        Clock::time_point due;
        int socket;
        sockaddr_in to;
        std::vector<std::uint8_t> bytes;
    };

    static sockaddr_in Loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    static int Open() {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in any = Loopback(0);
        ::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any);
        return fd;
    }
    static int PortOf(int fd) {
        sockaddr_in a{};
        socklen_t size = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
        return ntohs(a.sin_port);
    }

    Clock::duration Delay(const Leg& leg) {
        double d = leg.delay;
        if (leg.jitter > 0)
            d += std::uniform_real_distribution<double>(-leg.jitter, leg.jitter)(_random);
        return std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(std::max(0.0, d)));
    }

    // Reads what is waiting on `fd` and holds it for its way on.
    void Take(int fd) {
        std::uint8_t buffer[2048];
        for (int i = 0; i < 256; ++i) {
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &size);
            if (n < 0)
                return;
            const auto now = Clock::now();
            if (_cut)
                continue;
            std::vector<std::uint8_t> bytes(buffer, buffer + n);
            if (fd == _back && _loseFromTarget > 0 &&
                static_cast<std::size_t>(n) >= _loseFromTarget) {
                _loseFromTarget = 0;
                continue;
            }
            if (fd == _front) {
                _module = from;
                _held.push_back({now + Delay(_toTarget), _back, _target, std::move(bytes)});
            } else if (_module.sin_port != 0) {
                _held.push_back({now + Delay(_fromTarget), _front, _module, std::move(bytes)});
            }
        }
    }

    void Run() {
        while (!_stop) {
            // Wakes for a datagram or for the next one due, whichever comes first (at most a
            // millisecond, to see the stop), so each is passed on close to its time.
            auto wait = std::chrono::nanoseconds(std::chrono::milliseconds(1));
            const auto start = Clock::now();
            for (const Held& h : _held)
                wait = std::min(wait, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::max(Clock::duration::zero(), h.due - start)));
            const timespec timeout{0, static_cast<long>(wait.count())};
            pollfd fds[2] = {{_front, POLLIN, 0}, {_back, POLLIN, 0}};
            ::ppoll(fds, 2, &timeout, nullptr);
            if (fds[0].revents & POLLIN)
                Take(_front);
            if (fds[1].revents & POLLIN)
                Take(_back);
            const auto now = Clock::now();
            for (auto it = _held.begin(); it != _held.end();) {
                if (_cut) {
                    it = _held.erase(it);
                    continue;
                }
                if (it->due > now) {
                    ++it;
                    continue;
                }
                ::sendto(it->socket, it->bytes.data(), it->bytes.size(), 0,
                         reinterpret_cast<const sockaddr*>(&it->to), sizeof it->to);
                it = _held.erase(it);
            }
        }
    }

    Leg _toTarget, _fromTarget;
    std::mt19937 _random;
    int _front = -1, _back = -1;
    sockaddr_in _target{};
    sockaddr_in _module{};
    std::deque<Held> _held;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _cut{false};
    std::atomic<std::size_t> _loseFromTarget{0};
    std::thread _thread;
};

}  // namespace Brellix::Testing
