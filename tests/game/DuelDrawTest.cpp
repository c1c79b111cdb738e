#include <gtest/gtest.h>

#include <random>
#include <set>

#include "game/DuelDraw.h"

namespace Brellix {
namespace {

RandomRange Seeded(unsigned seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi - 1)(*engine);
    };
}

TEST(DuelDraw, TwoDifferentModulesOneForEachPlayerWhateverTheLuck) {
    for (int n : {2, 3, 16}) {
        std::set<int> seenForOne;
        const RandomRange random = Seeded(static_cast<unsigned>(n));
        for (int round = 1; round <= 200; ++round) {
            const DuelDraw d = DuelDraw::Draw(n, round, random);
            ASSERT_EQ(d.lights.size(), 2u);
            EXPECT_EQ(d.lights[0].player, 1);
            EXPECT_EQ(d.lights[1].player, 2);
            EXPECT_NE(d.lights[0].module, d.lights[1].module);
            for (const DuelDraw::Light& l : d.lights) {
                EXPECT_GE(l.module, 1);
                EXPECT_LE(l.module, n);
            }
            seenForOne.insert(d.lights[0].module);
        }
        // Each module comes the first player's way: neither has a side of the board.
        EXPECT_EQ(static_cast<int>(seenForOne.size()), n);
    }
}

TEST(DuelDraw, OneModuleLightsForEachPlayerInTurn) {
    const RandomRange random = Seeded(1);
    for (int round = 1; round <= 4; ++round) {
        const DuelDraw d = DuelDraw::Draw(1, round, random);
        ASSERT_EQ(d.lights.size(), 1u);
        EXPECT_EQ(d.lights[0].module, 1);
        EXPECT_EQ(d.lights[0].player, round % 2 == 1 ? 1 : 2);
    }
    EXPECT_TRUE(DuelDraw::Draw(0, 1, random).lights.empty());
}

}  // namespace
}  // namespace Brellix
