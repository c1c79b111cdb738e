#include <gtest/gtest.h>

#include "setup/LinkBadge.h"

namespace Brellix {
namespace {

struct Case {
    const char* what;
    LinkHealth health;
    int limitMs;
    const char* text;
    bool marked;
};

// The strap tells the recent 99th percentile, not the last sample, and is marked only past the
// limit: a single fast sample does not hide a link that has been slow, and a link exactly at the
// limit is still fine.
TEST(LinkBadgeTest, ShowsTheRecentP99AndLossAndMarksOnlyPastTheLimit) {
    const Case cases[] = {
        {"a healthy loopback link", {1, 1, 2, 0, 0}, 20, "1 ms · 0 %", false},
        {"at the limit", {20, 20, 20, 1, 0}, 20, "20 ms · 0 %", false},
        {"one past the limit", {3, 21, 40, 5, 0}, 20, "21 ms · 0 %", true},
        {"fast now, slow a moment ago", {2, 34, 90, 8, 0.02}, 20, "34 ms · 2 %", true},
        {"slow now, the window mostly fast", {45, 12, 45, 9, 0}, 20, "12 ms · 0 %", false},
        {"loss rounds to the nearest whole percent", {4, 4, 4, 0, 0.125}, 20, "4 ms · 13 %", false},
        {"a stricter limit", {9, 9, 9, 0, 0}, 8, "9 ms · 0 %", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LinkBadge::Reading reading = LinkBadge::Read(c.health, c.limitMs);
        EXPECT_EQ(reading.text, c.text);
        EXPECT_EQ(reading.marked, c.marked);
    }
}

}  // namespace
}  // namespace Brellix
