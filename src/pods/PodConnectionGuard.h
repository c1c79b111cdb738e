#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace Brellix {

// What keeps the phones' server open to phones while others on the network try to hold it: a
// connection has a few seconds to bring its whole request (whatever its method; a keep-alive
// connection again for each next one), an address that has not shown the screen's token holds
// only so many connections at once (a new one takes the place of its oldest that still waits for
// its request, so a flood from one address only churns itself), and an address that keeps
// presenting wrong tokens is refused for a while. An address that showed the token (a phone that
// scanned the code) is not held to a share: several phones may sit behind one address. WebSockets,
// once open, are timed by their own pings. Plain bookkeeping on the times it is given, for the
// server's thread.
class PodConnectionGuard {
  public:
    using Connection = const void*;

    struct Limits {
        double requestSeconds = 4;      // to bring a whole request
        int perAddress = 8;             // connections at once from one address
        int wrongTokens = 5;            // wrong tokens an address may present ...
        double wrongTokenSeconds = 10;  // ... in this long before it is refused
        double trustSeconds = 600;      // how long an address that showed the token is trusted
    };

    PodConnectionGuard() = default;
    explicit PodConnectionGuard(Limits limits) : _limits(limits) {}

    struct Admission {
        bool admitted = false;
        Connection evicted = nullptr;  // to be closed: the new one took its place
    };
    // A connection from `address` (IPv4, network order) opened at `now`. At its address's limit
    // it takes the place of that address's oldest connection still waiting for a request, which
    // is forgotten here and is the caller's to close; with none waiting it is refused.
    Admission Admit(Connection connection, std::uint32_t address, double now);
    // Its request came whole: untimed until it waits for another.
    void RequestCame(Connection connection);
    // Answered, and kept open for a next request, which has its few seconds from `now`.
    void Awaiting(Connection connection, double now);
    void Closed(Connection connection);
    // The connections still without their whole request `requestSeconds` after they began it.
    std::vector<Connection> Overdue(double now) const;

    // A wrong token from `address` at `now`, and the right one.
    void WrongToken(std::uint32_t address, double now);
    void RightToken(std::uint32_t address, double now);
    // Whether `address` may present a token at `now`: not after too many wrong ones of late.
    bool MayTryToken(std::uint32_t address, double now);

    std::size_t Count() const { return _connections.size(); }

  private:
    struct Open {
        std::uint32_t address;
        double waitingSince;
        bool waiting;
        bool counted;  // against its address's share
    };
    bool Trusted(std::uint32_t address, double now) const;
    Limits _limits;
    std::unordered_map<Connection, Open> _connections;
    std::unordered_map<std::uint32_t, int> _perAddress;
    std::unordered_map<std::uint32_t, std::deque<double>> _wrongTokens;
    std::unordered_map<std::uint32_t, double> _rightTokens;  // when each address last showed it
};

}  // namespace Brellix
