#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/SocketArrival.h"

namespace Brellix {
namespace {

struct Case {
    const char* what;
    timespec wallNow;
    timespec stamp;
    double expected;  // on a clock that reads 100 s at wallNow
};

// Wall-clock stamps are put on our clock by their age. A real wall clock reads some 1.7e9 s, where
// a double keeps no better than a quarter of a microsecond: the age must come out exact anyway.
TEST(SocketArrivalTest, PutsTheKernelsStampOnTheClockByItsAge) {
    constexpr std::time_t Wall = 1'767'312'000;
    const Case cases[] = {
        {"just now", {Wall, 500}, {Wall, 500}, 100.0},
        {"3.25 ms ago", {Wall, 4'000'000}, {Wall, 750'000}, 100.0 - 0.00325},
        {"200 ns ago, across a second", {Wall + 1, 100}, {Wall, 999'999'900}, 100.0 - 200e-9},
        {"0.9 s ago", {Wall + 1, 0}, {Wall, 100'000'000}, 99.1},
        {"in the future: the wall clock was set back", {Wall, 0}, {Wall, 1000}, 100.0},
        {"too old to believe", {Wall + 5, 0}, {Wall, 0}, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(SocketArrival::OnClock(100.0, c.wallNow, c.stamp), c.expected, 1e-12);
    }
}

// On loopback a datagram is queued inside its sender's call: its stamp lies within that call,
// though it is read only afterwards (a stamp taken on reading would be later).
TEST(SocketArrivalTest, ADatagramIsStampedWhenItArrivedNotWhenItWasRead) {
    const int receiver = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(receiver, 0);
    ASSERT_GE(sender, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length), 0);
    MonotonicClock clock(3600);
    SocketArrival arrival(receiver, clock);

    auto stampedWithinItsSend = [&] {
        const char byte = 'x';
        const double before = clock.Now();
        if (::sendto(sender, &byte, 1, 0, reinterpret_cast<sockaddr*>(&address), sizeof address) !=
            1)
            return false;
        const double sent = clock.Now();
        char got = 0;
        if (::recv(receiver, &got, 1, 0) != 1)
            return false;
        const double arrived = arrival.LastDatagram();
        return arrived >= before - 1e-6 && arrived <= sent;
    };
    // The first time on a machine, the kernel starts stamping a moment after it is asked.
    int unstamped = 0;
    while (unstamped < 100'000 && !stampedWithinItsSend())
        ++unstamped;
    ASSERT_LT(unstamped, 100'000);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(stampedWithinItsSend()) << i;
    ::close(sender);
    ::close(receiver);
}

}  // namespace
}  // namespace Brellix
