#include "game/MemoryDraw.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Brellix {
namespace {

// Many draws: each step among the modules, never the one before it (but with one module), and
// every module reachable at every step after the first, however the last one fell.
TEST(MemoryDrawTest, NoModuleTwiceRunningAndEveryOtherOneReachable) {
    struct Case {
        std::string name;
        int length, n;
    };
    const std::vector<Case> cases = {
        {"three of four", 3, 4},
        {"longer than the modules", 9, 3},
        {"two modules alternate", 6, 2},
        {"one module: only it", 4, 1},
    };
    RandomRange random = UnseededRandomRange();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::pair<int, int>> followers;  // (step, step after) seen
        for (int draw = 0; draw < 400; ++draw) {
            const std::vector<int> s = MemoryDraw::Draw(c.length, c.n, random);
            ASSERT_EQ(s.size(), static_cast<std::size_t>(c.length));
            for (std::size_t i = 0; i < s.size(); ++i) {
                ASSERT_GE(s[i], 1);
                ASSERT_LE(s[i], c.n);
                if (i == 0)
                    continue;
                if (c.n > 1) {
                    ASSERT_NE(s[i], s[i - 1]) << "step " << i + 1;
                }
                followers.insert({s[i - 1], s[i]});
            }
        }
        const std::size_t pairs = c.n == 1 ? 1 : static_cast<std::size_t>(c.n * (c.n - 1));
        EXPECT_EQ(followers.size(), pairs) << "some module never follows some other";
    }
    EXPECT_TRUE(MemoryDraw::Draw(3, 0, random).empty()) << "no module, no sequence";
}

}  // namespace
}  // namespace Brellix
