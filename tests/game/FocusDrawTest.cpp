/*
 * Checks FocusDraw::Draw, which picks one target module and a number of distractor modules with
 * colours. One test repeats real random draws and checks only what must hold for each result; the
 * other feeds fixed picks and checks the exact outcome.
 */
#include "game/FocusDraw.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Brellix {
namespace {

TEST(FocusDrawTest, TheTargetAndDistinctDistractorsAmongTheModules) {
    struct Case {
        std::string name;
        int n, count, colors;
        std::size_t distractors;
    };
    // The expected number is the requested count capped at n - 1, as the target takes one module:
    // 9 asked of 4 modules gives 3. Without distractor colours it is 0.
    const std::vector<Case> cases = {
        {"one distractor of four modules", 4, 1, 2, 1},
        {"every other module", 4, 3, 2, 3},
        {"more than the modules but one: capped", 4, 9, 1, 3},
        {"a single module: no room for one", 1, 2, 3, 0},
        {"no distractor colour: none lights", 5, 2, 0, 0},
    };
    RandomRange random = UnseededRandomRange();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 50; ++round) {
            const FocusDraw d = FocusDraw::Draw(c.n, c.count, c.colors, random);
            ASSERT_GE(d.target, 1);
            ASSERT_LE(d.target, c.n);
            ASSERT_EQ(d.distractors.size(), c.distractors);
            // Seeded with the target, so a distractor placed on the target fails the insert just
            // like a repeated one.
            std::set<int> lit = {d.target};
            for (const FocusDraw::Distractor& x : d.distractors) {
                EXPECT_GE(x.module, 1);
                EXPECT_LE(x.module, c.n);
                EXPECT_TRUE(lit.insert(x.module).second) << "a module lit twice: " << x.module;
                EXPECT_GE(x.color, 0);
                EXPECT_LT(x.color, c.colors);
            }
        }
    }
    EXPECT_EQ(FocusDraw::Draw(0, 1, 1, random).target, 0) << "no module, no target";
}

TEST(FocusDrawTest, ScriptedDrawsPlaceTheTargetAndColours) {
    // Distinct modules come from the symbol draw (each pick among the ones left), then a colour
    // per distractor: modules 3, then 1 of {1, 2, 4}, then colour 1.
    std::vector<int> script = {2, 0, 1};
    std::size_t next = 0;
    // Once the script is used up the low end is returned, so an extra draw cannot read past the
    // vector.
    const FocusDraw d = FocusDraw::Draw(
        4, 1, 2, [&](int lo, int) { return next < script.size() ? script[next++] : lo; });
    EXPECT_EQ(d.target, 3);
    ASSERT_EQ(d.distractors.size(), 1u);
    EXPECT_EQ(d.distractors[0].module, 1);
    EXPECT_EQ(d.distractors[0].color, 1);
}

}  // namespace
}  // namespace Brellix
