#include "platform/net/UnconnectedFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace Brellix {
namespace {

using Verdict = UnconnectedFilter::Verdict;

std::vector<std::uint8_t> Ours(std::vector<std::uint8_t> tail) {
    std::vector<std::uint8_t> d{0xFF, 0xFF, 0x42, 0x58};
    for (std::uint8_t b : tail)
        d.push_back(b);
    return d;
}

TEST(UnconnectedFilterTest, Datagrams) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> datagram;
        bool discovery;
        Verdict verdict;
        std::uint8_t kind = 0;
        std::vector<std::uint8_t> data = {};
    };
    const std::vector<std::uint8_t> longest = Ours([] {
        std::vector<std::uint8_t> tail(513, 0xAB);
        tail[0] = 0;
        return tail;
    }());
    std::vector<std::uint8_t> tooLong = longest;
    tooLong.push_back(0xAB);
    const Case cases[] = {
        {"empty", {}, true, Verdict::NotOurs},
        {"ENet's own", {0x80, 0x00, 0x12, 0x34, 0x01}, true, Verdict::NotOurs},
        {"prefix cut short", {0xFF, 0xFF, 0x42}, true, Verdict::NotOurs},
        {"prefix off by one byte", {0xFF, 0xFF, 0x42, 0x59, 1, 1}, true, Verdict::NotOurs},
        {"prefix only", Ours({}), true, Verdict::Malformed},
        {"kind but no data", Ours({1}), true, Verdict::Malformed},
        {"request", Ours({1, 1}), true, Verdict::Deliver, 1, {1}},
        {"request, discovery off", Ours({1, 1}), false, Verdict::Ignore, 1},
        {"response, discovery off", Ours({2, 2}), false, Verdict::Deliver, 2, {2}},
        {"plain message", Ours({0, 9, 8}), false, Verdict::Deliver, 0, {9, 8}},
        {"unknown kind", Ours({3, 1}), true, Verdict::UnknownKind, 3},
        {"512 data bytes", longest, true, Verdict::Deliver, 0,
         std::vector<std::uint8_t>(512, 0xAB)},
        {"513 data bytes", tooLong, true, Verdict::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = UnconnectedFilter::Classify(c.datagram, c.discovery);
        EXPECT_EQ(result.verdict, c.verdict);
        if (c.verdict == Verdict::Deliver || c.verdict == Verdict::Ignore ||
            c.verdict == Verdict::UnknownKind) {
            EXPECT_EQ(result.kind, c.kind);
        }
        if (c.verdict == Verdict::Deliver) {
            EXPECT_EQ(std::vector<std::uint8_t>(result.data.begin(), result.data.end()), c.data);
        }
    }
}

}  // namespace
}  // namespace Brellix
