#include <gtest/gtest.h>

#include "link/ColorWord.h"
#include "records/DrillFacts.h"
#include "screens/DrillPlayers.h"
#include "screens/HubLook.h"

namespace Brellix {
namespace {

std::uint32_t WordOf(const Color& c) {
    return ColorWord::Encode(c.r, c.g, c.b, c.a);
}

// Each drill's virtual athletes look for what a person playing it would, and keep nothing of
// another drill's reading from the settings they are built on.
TEST(DrillPlayersTest, EachDrillsAthletesLookForWhatItAsks) {
    const Color blue = HubLook::LightingColors[0], orange = HubLook::LightingColors[1],
                green = HubLook::LightingColors[2];
    GameSettings s;
    s.onColors = {green, blue};
    s.goColor = blue;
    s.noGoColor = orange;
    s.playerColors = {blue, orange};
    VirtualPlayer::Settings base;
    base.reactionMean = 0.3;
    base.noGoColor = 1;  // all of another drill's reading
    base.targetColor = 2;
    base.allOut = base.memory = true;
    base.duelPlayer = 2;
    VirtualPlayer::Settings rivalBase;
    rivalBase.reactionMean = 0.6;

    struct Case {
        GameMode mode;
        std::optional<std::uint32_t> noGo, target;
        bool allOut = false, memory = false;
    };
    const Case cases[] = {
        {GameMode::Colores, {}, {}},
        {GameMode::Manual, {}, {}},
        {GameMode::IrNoIr, WordOf(orange), {}},
        {GameMode::Foco, {}, WordOf(green)},
        {GameMode::Todos, {}, {}, true},
        {GameMode::Memoria, {}, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DrillCatalog::Of(c.mode).title);
        const DrillPlayers players = DrillPlayers::For(c.mode, s, base, rivalBase);
        EXPECT_EQ(players.player.noGoColor, c.noGo);
        EXPECT_EQ(players.player.targetColor, c.target);
        EXPECT_EQ(players.player.allOut, c.allOut);
        EXPECT_EQ(players.player.memory, c.memory);
        EXPECT_EQ(players.player.duelPlayer, 0);
        EXPECT_EQ(players.player.reactionMean, 0.3);
        EXPECT_FALSE(players.rival);
    }

    // A duel: two players, each with its colour and number; the rival reacts as its own base.
    const DrillPlayers duel = DrillPlayers::For(GameMode::Duelo, s, base, rivalBase);
    EXPECT_EQ(duel.player.targetColor, WordOf(blue));
    EXPECT_EQ(duel.player.duelPlayer, 1);
    EXPECT_FALSE(duel.player.noGoColor || duel.player.allOut || duel.player.memory);
    ASSERT_TRUE(duel.rival);
    EXPECT_EQ(duel.rival->targetColor, WordOf(orange));
    EXPECT_EQ(duel.rival->duelPlayer, 2);
    EXPECT_EQ(duel.rival->reactionMean, 0.6);
    // Without a rival of its own, the second player reacts as the first.
    EXPECT_EQ(DrillPlayers::For(GameMode::Duelo, s, base).rival->reactionMean, 0.3);

    // Focus with no colour chosen has no target colour to look for.
    s.onColors.clear();
    EXPECT_FALSE(DrillPlayers::For(GameMode::Foco, s, base).player.targetColor);
}

}  // namespace
}  // namespace Brellix
