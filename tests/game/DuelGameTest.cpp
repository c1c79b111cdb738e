#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameFixture.h"

namespace Brellix::Testing {
namespace {

using Reason = Secuencia::FailReason;

constexpr std::uint64_t kBlue = 0x0000FFFF, kGreen = 0x00FF00FF, kGrey = 0x808080FF;
const Word kArm{NetCode::ColorGame, 0};

// What a recorded sequence says: player, module, outcome.
struct Said {
    int player, module;
    Reason reason;
    bool operator==(const Said&) const = default;
};
void PrintTo(const Said& s, std::ostream* out) {
    *out << "{" << s.player << ", " << s.module << ", " << static_cast<int>(s.reason) << "}";
}

// A duel of two on three modules: Ana's colour is the first chosen (blue), Luis's the second
// (green); 3 s to touch, 1 s between duels, two duels. The first duel lights module 3 for Ana
// and module 1 for Luis.
class DuelGameTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ConnectModules(3);
        board->SetCantModules(3);
        MakeGame(GameMode::Duelo);
        settings->jugadorAField = settings->GetObject().AddChild("A").AddComponent<InputField>();
        settings->jugadorBField = settings->GetObject().AddChild("B").AddComponent<InputField>();
        settings->jugadorAField->text = "Ana";
        settings->jugadorBField->text = " Luis ";
        ChooseColors({0, 1}, 1);
        Times(3, 1);
        EndByCount("2");
        draws = ScriptedDraws({2, 0});
        AlignClock();
        ASSERT_TRUE(game->ComenzarJuego(*settings)) << view->errorText->text;
        ASSERT_TRUE(AwaitWords(3, 4));
        ASSERT_TRUE(AwaitWords(1, 4));
        Settle();
    }
    std::vector<Said> Records() const {
        std::vector<Said> said;
        for (const Secuencia& s : game->secuencias())
            said.push_back({s.player, s.nro, s.failReason});
        return said;
    }
};

TEST_F(DuelGameTest, LightsOneModuleInEachColourAndJudgesEachForItsOwner) {
    const Word off{NetCode::Tint, kGrey};
    // Two rest tints (the tiles initialised, the colours set), then its player's colour, armed.
    EXPECT_EQ(Fresh(3), (std::vector<Word>{off, off, {NetCode::Tint, kBlue}, kArm}));
    EXPECT_EQ(Fresh(1), (std::vector<Word>{off, off, {NetCode::Tint, kGreen}, kArm}));
    EXPECT_EQ(Fresh(2), (std::vector<Word>{off, off, off})) << "a dark module is never armed";
    EXPECT_TRUE(TileOn(1) && TileOn(3));
    EXPECT_FALSE(TileOn(2));

    Step(0.4);
    Touch(2);  // a dark module: changes nothing
    Settle();
    EXPECT_TRUE(game->secuencias().empty());
    ASSERT_TRUE(TouchAndJudge(1));
    EXPECT_EQ(Records(), (std::vector<Said>{{2, 1, Reason::None}}));
    EXPECT_NEAR(game->secuencias()[0].time, 0.4, 0.02);
    Settle();
    EXPECT_EQ(Fresh(1), (std::vector<Word>{{NetCode::Correct, 1}, off}))
        << "told right, and dark at once: Ana's light stays on";
    EXPECT_TRUE(game->SequenceLit());

    Step(2.6);  // Ana's light times out: her miss, and the duel is over
    ASSERT_EQ(game->secuencias().size(), 2u);
    EXPECT_EQ(game->secuencias()[1].player, 1);
    EXPECT_EQ(game->secuencias()[1].failReason, Reason::Timeout);
    EXPECT_FALSE(game->SequenceLit());

    Step(1.0);  // the second duel: module 1 for Ana, module 2 for Luis
    ASSERT_TRUE(game->SequenceLit());
    ASSERT_TRUE(AwaitWords(2, 1));
    Step(0.3);
    ASSERT_TRUE(TouchAndJudge(2));
    EXPECT_TRUE(game->running()) << "a duel ends when both its lights have";
    Step(0.1);
    ASSERT_TRUE(TouchAndJudge(1));
    EXPECT_EQ(Records(), (std::vector<Said>{{2, 1, Reason::None},
                                            {1, 3, Reason::Timeout},
                                            {2, 2, Reason::None},
                                            {1, 1, Reason::None}}));
    for (const Secuencia& s : game->secuencias())
        EXPECT_EQ(s.round, &s - game->secuencias().data() < 2 ? 1 : 2);
    ASSERT_TRUE(PumpUntil([&] { return finished == 1; }));
    ASSERT_TRUE(game->lastListing());
    EXPECT_EQ(game->lastListing()->secuencias.size(), 4u) << "the count ends on duels";
    EXPECT_EQ(game->lastListing()->players, (std::array<std::string, 2>{"Ana", "Luis"}));
}

TEST_F(DuelGameTest, ALitModuleThatDropsEndsAsDisconnectedForItsOwner) {
    BareModule* leaving = &at(3);  // Ana's light
    std::erase_if(modules, [&](const auto& m) { return m.get() == leaving; });
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 2; }, 8000));
    EXPECT_EQ(Records(), (std::vector<Said>{{1, 3, Reason::Disconnected}}));
    EXPECT_TRUE(game->SequenceLit()) << "Luis's light is still on";
    EXPECT_FALSE(game->paused());
    Step(0.5);
    ASSERT_TRUE(TouchAndJudge(1));
    EXPECT_EQ(Records().back(), (Said{2, 1, Reason::None}));
    EXPECT_FALSE(game->SequenceLit());
}

// The names are read trimmed, empty ones are the default, and two alike cannot tell the winner.
TEST_F(GameTest, ADuelNeedsTwoColoursAndTwoDifferentNames) {
    settings->jugadorAField = settings->GetObject().AddChild("A").AddComponent<InputField>();
    settings->jugadorBField = settings->GetObject().AddChild("B").AddComponent<InputField>();
    Times(3, 1);
    EndByCount("2");
    struct Case {
        std::vector<int> colours;
        const char* a;
        const char* b;
        std::string error;
        std::array<std::string, 2> players;
    };
    const std::vector<Case> cases = {
        {{0, 1}, "", "", "", {"Jugador A", "Jugador B"}},
        {{0, 1}, "  Ana", "Luis  ", "", {"Ana", "Luis"}},
        {{0, 1}, "Ana", " Ana ", GameSettings::DuelSameNames, {}},
        {{0, 1}, "Jugador B", "", GameSettings::DuelSameNames, {}},
        {{1}, "Ana", "Luis", GameSettings::DuelColors, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        ChooseColors(c.colours, 1);
        settings->jugadorAField->text = c.a;
        settings->jugadorBField->text = c.b;
        const GameSettingsReading reading = GameSettings::Read(*settings, GameMode::Duelo);
        EXPECT_EQ(reading.error, c.error);
        if (!c.error.empty())
            continue;
        ASSERT_TRUE(reading.settings);
        EXPECT_EQ(reading.settings->players, c.players);
        EXPECT_EQ(reading.settings->playerColors[0], kOn1);
        EXPECT_EQ(reading.settings->playerColors[1], kOn2);
    }
}

}  // namespace
}  // namespace Brellix::Testing
