#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/GameFixture.h"
#include "link/ColorWord.h"

namespace Brellix::Testing {
namespace {

constexpr std::uint64_t kBlue = 0x0000FFFF, kGreen = 0x00FF00FF, kGrey = 0x808080FF;
const Word kOffTint{NetCode::Tint, kGrey};
const Word kArm{NetCode::ColorGame, 0};
const Word kClear{NetCode::Tint, 0};

class LightingTest : public GameTest {
  protected:
    // n tiles on the board, `connected` modules, the usual times and a long game by time.
    void Prepare(GameMode mode, int tiles, int connected) {
        ConnectModules(connected);
        board->SetCantModules(tiles);
        MakeGame(mode);
        ChooseColors({0, 1}, 1);
        Times();
        EndByTime(600);
    }
    void Start() {
        AlignClock();
        ASSERT_TRUE(game->ComenzarJuego(*settings)) << view->errorText->text;
    }
    // Every module's fresh words, once `expected[k-1]` have come for each.
    std::vector<std::vector<Word>> Await(const std::vector<std::size_t>& expected) {
        std::vector<std::vector<Word>> words;
        for (int k = 1; k <= static_cast<int>(expected.size()); ++k)
            EXPECT_TRUE(AwaitWords(k, expected[k - 1])) << "module " << k;
        Settle();
        for (int k = 1; k <= static_cast<int>(expected.size()); ++k)
            words.push_back(Fresh(k));
        return words;
    }
};

TEST_F(LightingTest, ColourGameLightsOneTargetAndArmsEveryTilesModule) {
    Prepare(GameMode::Colores, 3, 4);
    draws = ScriptedDraws({1, 1, /* next sequence */ 0, 0});
    Start();
    auto words = Await({4, 4, 4, 1});
    EXPECT_EQ(words[0], (std::vector<Word>{kOffTint, kOffTint, kOffTint, kArm}));
    EXPECT_EQ(words[1], (std::vector<Word>{kOffTint, kOffTint, {NetCode::Tint, kGreen}, kArm}));
    EXPECT_EQ(words[2], (std::vector<Word>{kOffTint, kOffTint, kOffTint, kArm}));
    EXPECT_EQ(words[3], (std::vector<Word>{kOffTint})) << "no tile: at rest, never lit or armed";
    EXPECT_EQ((std::vector<bool>{TileOn(1), TileOn(2), TileOn(3)}),
              (std::vector<bool>{false, true, false}));
    EXPECT_EQ(game->indexPending(), 2);

    // A touch on the module beyond the last tile is no part of the game.
    Touch(4);
    Settle();
    EXPECT_TRUE(game->secuencias().empty());
    EXPECT_EQ(game->indexPending(), 2);

    Step(0.5);
    ASSERT_TRUE(TouchAndJudge(2));
    words = Await({1, 2, 1, 1});
    EXPECT_EQ(words[1], (std::vector<Word>{{NetCode::Correct, 1}, kOffTint}));
    for (int k : {1, 3, 4})
        EXPECT_EQ(words[k - 1], (std::vector<Word>{kOffTint})) << "module " << k;
    EXPECT_FALSE(TileOn(2)) << "the tile goes out with its module";

    Step(1.0);  // the between-time
    words = Await({2, 2, 2, 0});
    EXPECT_EQ(words[0], (std::vector<Word>{{NetCode::Tint, kBlue}, kArm}));
    EXPECT_EQ(words[1], (std::vector<Word>{kOffTint, kArm}));
    EXPECT_TRUE(words[3].empty());
    EXPECT_TRUE(TileOn(1));
    EXPECT_FALSE(TileOn(2));
    EXPECT_EQ(draws.ranges, (std::vector<std::pair<int, int>>{{0, 3}, {0, 2}, {0, 3}, {0, 2}}))
        << "the on colour is drawn afresh at every lighting";
}

TEST_F(LightingTest, ManualClicksLightTheirModulesAndTheLastClickIsTheTarget) {
    Prepare(GameMode::Manual, 3, 4);
    EndByCount("no es un número");  // a manual game always ends by time
    SetTime(*settings->beetwenTimeField, 7);
    draws = ScriptedDraws({0, 1});
    Start();
    auto words = Await({2, 2, 2, 1});
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(words[k - 1], (std::vector<Word>{kOffTint, kOffTint})) << "module " << k;
    EXPECT_EQ(words[3], (std::vector<Word>{kOffTint}));
    EXPECT_EQ(game->indexPending(), -1) << "nothing lights before a click";

    PressOn(*board->modulesItems()[2]);
    Step(0);
    float firstClick = Now();
    Step(0.25);
    PressOn(*board->modulesItems()[1]);
    Step(0);
    float secondClick = Now();
    // The second click keeps the first lighting, as replaced, and puts its module out.
    words = Await({0, 2, 3, 0});
    EXPECT_EQ(words[2], (std::vector<Word>{{NetCode::Tint, kBlue}, kArm, kOffTint}));
    EXPECT_EQ(words[1], (std::vector<Word>{{NetCode::Tint, kGreen}, kArm}));
    EXPECT_TRUE(TileOn(2));
    EXPECT_FALSE(TileOn(3));
    EXPECT_EQ(game->indexPending(), 2);
    ASSERT_EQ(game->secuencias().size(), 1u);
    EXPECT_EQ(game->secuencias()[0].nro, 3);
    EXPECT_EQ(game->secuencias()[0].failReason, Secuencia::FailReason::Replaced);

    Step(0.5);
    ASSERT_TRUE(TouchAndJudge(2));
    ASSERT_EQ(game->secuencias().size(), 2u);
    EXPECT_EQ(game->secuencias()[1].nro, 2);
    EXPECT_FLOAT_EQ(game->secuencias()[1].time, Now() - secondClick);
    EXPECT_FALSE(TileOn(2)) << "the touched tile goes out with its module";
    words = Await({1, 2, 1, 1});
    EXPECT_EQ(words[1], (std::vector<Word>{{NetCode::Correct, 1}, kOffTint}));

    // The first click's time-out falls due with nothing pending; the between-time starts nothing.
    clock.Set(firstClick + 3.5);
    StepFrames(3);
    clock.Set(secondClick + 8);
    StepFrames(3);
    EXPECT_EQ(game->secuencias().size(), 2u);
    EXPECT_EQ(game->indexPending(), -1);
}

// A later click's target gets its whole time-out: the earlier click's does not end it.
TEST_F(LightingTest, ManualClickReplacesTheTimeOutOfTheClickBefore) {
    Prepare(GameMode::Manual, 3, 3);
    Start();
    PressOn(*board->modulesItems()[0]);
    Step(0);
    const float firstClick = Now();
    Step(2.0);
    PressOn(*board->modulesItems()[1]);
    Step(0);
    const float secondClick = Now();
    ASSERT_EQ(game->indexPending(), 2);
    ASSERT_EQ(game->secuencias().size(), 1u);
    EXPECT_EQ(game->secuencias()[0].nro, 1);
    EXPECT_EQ(game->secuencias()[0].failReason, Secuencia::FailReason::Replaced);

    clock.Set(firstClick + 3.5);  // past the first click's 3 s, not the second's
    StepFrames(3);
    EXPECT_EQ(game->secuencias().size(), 1u);
    EXPECT_EQ(game->indexPending(), 2);

    clock.Set(secondClick + 3.1);
    StepFrames(3);
    ASSERT_EQ(game->secuencias().size(), 2u);
    EXPECT_EQ(game->secuencias()[1].nro, 2);
    EXPECT_EQ(game->secuencias()[1].failReason, Secuencia::FailReason::Timeout);
}

// "Jugar de nuevo" after a manual game puts every tile and module back at rest.
TEST_F(LightingTest, ManualReplayStartsWithEveryTileAtRest) {
    Prepare(GameMode::Manual, 2, 2);
    EndByTime(5);
    Start();
    PressOn(*board->modulesItems()[0]);
    Step(0);
    ASSERT_TRUE(TileOn(1));
    Step(6);
    ASSERT_FALSE(game->running());
    game->ReiniciarJuego();
    EXPECT_FALSE(TileOn(1) || TileOn(2));
    EXPECT_EQ(game->indexPending(), -1);
    auto words = Await({0, 0});
    ASSERT_FALSE(words[0].empty());
    EXPECT_EQ(words[0].back(), kOffTint);
}

TEST_F(LightingTest, ManualClickAfterTheGameStillLights) {
    Prepare(GameMode::Manual, 2, 2);
    EndByTime(1);
    Start();
    Step(1.0);
    ASSERT_FALSE(game->running());
    PressOn(*board->modulesItems()[0]);
    Step(0);
    EXPECT_EQ(game->indexPending(), 1);
    EXPECT_TRUE(TileOn(1));
    Step(3.1);
    ASSERT_EQ(game->secuencias().size(), 1u);
    EXPECT_EQ(game->secuencias()[0].failReason, Secuencia::FailReason::Timeout);
}

// Letters and numbers: each tiled module gets its own symbol; the target is the latest letter
// or the greatest number; tiles never light.
struct SymbolCase {
    GameMode mode;
    NetCode code;
    std::uint64_t low, high;
};

class SymbolGameTest : public LightingTest, public ::testing::WithParamInterface<SymbolCase> {};

TEST_P(SymbolGameTest, EveryTiledModuleShowsItsOwnSymbol) {
    const SymbolCase& c = GetParam();
    Prepare(c.mode, 3, 4);
    game->SetRandomRange(UnseededRandomRange());
    Start();
    for (int round = 0; round < 3; ++round) {
        auto words = Await({std::size_t(round == 0 ? 2 : 1), std::size_t(round == 0 ? 2 : 1),
                            std::size_t(round == 0 ? 2 : 1), 0});
        std::vector<std::uint64_t> symbols;
        for (int k = 1; k <= 3; ++k) {
            std::vector<Word>& w = words[k - 1];
            if (round == 0) {
                ASSERT_EQ(w.size(), 2u);
                EXPECT_EQ(w[0], kClear) << "switched off with the transparent colour";
                w.erase(w.begin());
            }
            ASSERT_EQ(w.size(), 1u) << "module " << k;
            EXPECT_EQ(w[0].code, c.code);
            EXPECT_TRUE(w[0].payload >= c.low && w[0].payload <= c.high) << w[0].payload;
            symbols.push_back(w[0].payload);
        }
        EXPECT_TRUE(words[3].empty()) << "a module without a tile is sent no symbol";
        EXPECT_EQ(std::set<std::uint64_t>(symbols.begin(), symbols.end()).size(), 3u);
        int greatest =
            static_cast<int>(std::max_element(symbols.begin(), symbols.end()) - symbols.begin());
        EXPECT_EQ(game->indexPending(), greatest + 1);
        // Each tile shows what its module was sent; only the target's has the on look.
        for (int k = 1; k <= 3; ++k) {
            const ModuleItem& tile = *board->modulesItems()[static_cast<std::size_t>(k - 1)];
            const std::uint64_t sent = symbols[static_cast<std::size_t>(k - 1)];
            EXPECT_EQ(tile.symbol(), c.mode == GameMode::Letras
                                         ? std::string(1, static_cast<char>(sent))
                                         : std::to_string(sent))
                << "tile " << k;
            EXPECT_EQ(tile.idLabel->text, tile.symbol()) << "tile " << k;
            EXPECT_EQ(TileOn(k), k == greatest + 1) << "tile " << k;
        }

        int other = greatest == 0 ? 2 : 1;
        ASSERT_TRUE(TouchAndJudge(other, c.code));
        EXPECT_EQ(game->secuencias().back().failReason, Secuencia::FailReason::FailTouch);
        EXPECT_EQ(game->secuencias().back().nro, greatest + 1);
        words = Await({1, 1, 1, 1});
        for (int k = 1; k <= 4; ++k) {
            std::vector<Word> expect = {kClear};
            if (k == other)
                expect.insert(expect.begin(), Word{NetCode::Correct, 0});
            EXPECT_EQ(words[k - 1], expect) << "module " << k;
        }
        for (int k = 1; k <= 3; ++k) {
            const ModuleItem& tile = *board->modulesItems()[static_cast<std::size_t>(k - 1)];
            EXPECT_TRUE(tile.symbol().empty()) << "tile " << k << " cleared with its module";
            EXPECT_EQ(tile.idLabel->text, std::to_string(k));
        }
        Step(1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SymbolGameTest,
    ::testing::Values(SymbolCase{GameMode::Letras, NetCode::LetterGame, 'A', 'Z'},
                      SymbolCase{GameMode::Numeros, NetCode::NumberGame, 1, 99}),
    [](const auto& info) { return info.param.mode == GameMode::Letras ? "Letras" : "Numeros"; });

// More tiles than connected modules: the tiles without a module are never the target, and a
// board too big for the symbols starts no sequence at all.
TEST_F(LightingTest, BoardsBeyondTheModulesAndTheSymbols) {
    struct Case {
        GameMode mode;
        int tiles;
        bool starts;
        std::uint64_t firstSymbol;
    };
    const Case cases[] = {
        {GameMode::Letras, 25, true, 'A'}, {GameMode::Letras, 26, false, 0},
        {GameMode::Numeros, 99, true, 1},  {GameMode::Numeros, 100, false, 0},
        {GameMode::Colores, 5, true, 0},
    };
    ConnectModules(2);
    MakeGame(GameMode::None);
    ChooseColors({0}, 1);
    Times();
    EndByTime(600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        game->GetObject().Destroy();
        board->SetCantModules(c.tiles);
        MakeGame(c.mode);
        draws =
            ScriptedDraws(c.mode == GameMode::Colores ? std::vector<int>{1} : std::vector<int>{});
        ASSERT_TRUE(game->ComenzarJuego(*settings));
        if (c.mode != GameMode::Colores) {
            std::size_t expected = c.starts ? 2 : 1;  // off, then the symbol
            ASSERT_TRUE(AwaitWords(1, expected));
            Settle();
            std::vector<Word> words = Fresh(1);
            ASSERT_EQ(words.size(), expected);
            if (c.starts) {
                EXPECT_EQ(words[1].payload, c.firstSymbol);
            }
            (void)Fresh(2);
        } else {
            Settle();
            ForgetReceived();
        }
        if (c.starts) {
            const int target = game->indexPending();
            ASSERT_TRUE(target == 1 || target == 2) << "the target is a tile with its module";
            ASSERT_TRUE(TouchAndJudge(3 - target));
            EXPECT_EQ(game->secuencias().back().nro, target);
            EXPECT_EQ(game->secuencias().back().failReason, Secuencia::FailReason::FailTouch);
        } else {
            EXPECT_EQ(game->indexPending(), -1);
            std::size_t before = game->secuencias().size();
            Step(10);  // well past the time-out: none was armed
            EXPECT_EQ(game->secuencias().size(), before);
        }
        game->FinalizarJuego();
        Step(5);
        Settle();
        ForgetReceived();
    }
}

// The board mirrors the modules: a lit tile shows the colour its module was last sent, whatever
// the drill, and a module at rest has its tile out.
TEST_F(LightingTest, EveryDrillPaintsItsLitTilesInTheirModulesColours) {
    constexpr Color kRed{1, 0, 0, 1}, kYellow{1, 1, 0, 1};
    struct Case {
        const char* name;
        GameMode mode;
        std::vector<int> draws;
        int lit;
    };
    const Case cases[] = {
        {"colour game, its second on colour", GameMode::Colores, {2, 1}, 1},
        {"go", GameMode::IrNoIr, {1, 99}, 1},
        {"no-go", GameMode::IrNoIr, {3, 0}, 1},
        {"focus with two distractors", GameMode::Foco, {0, 0, 0, 0, 1}, 3},
        {"all out", GameMode::Todos, {}, 4},
    };
    ConnectModules(4);
    board->SetCantModules(4);
    MakeGame(GameMode::None);
    GameSettings s;
    s.timeout = 3;
    s.beetwenTime = 1;
    s.duration = 600;
    s.onColors = {kOn1, kOn2};
    s.offColor = kOff;
    s.goColor = kOn2;
    s.noGoColor = kRed;
    s.distractorColors = {kRed, kYellow};
    s.distractors = 2;
    const std::uint64_t rest = ColorWord::Encode(kOff.r, kOff.g, kOff.b, kOff.a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->GetObject().Destroy();
        MakeGame(c.mode);
        draws = ScriptedDraws(c.draws);
        ASSERT_TRUE(game->ComenzarJuego(s)) << view->errorText->text;
        Settle();
        int lit = 0;
        std::set<std::uint64_t> colours;
        for (int k = 1; k <= 4; ++k) {
            std::vector<Word> words = Fresh(k);
            auto tint = std::find_if(words.rbegin(), words.rend(),
                                     [](const Word& w) { return w.code == NetCode::Tint; });
            ASSERT_NE(tint, words.rend()) << "module " << k;
            const ModuleItem& tile = *board->modulesItems()[static_cast<std::size_t>(k - 1)];
            if (tint->payload == rest) {
                EXPECT_FALSE(tile.isOn()) << "module " << k;
                continue;
            }
            ++lit;
            colours.insert(tint->payload);
            ASSERT_TRUE(tile.litColor()) << "module " << k;
            const Color& shown = *tile.litColor();
            EXPECT_EQ(ColorWord::Encode(shown.r, shown.g, shown.b, shown.a), tint->payload)
                << "module " << k;
        }
        EXPECT_EQ(lit, c.lit);
        if (c.mode == GameMode::Foco) {
            EXPECT_EQ(colours.size(), 3u) << "the athlete's colour and both distractor colours";
        }
        game->FinalizarJuego();
        Step(5);
        Settle();
        ForgetReceived();
    }
}

TEST_F(LightingTest, AColourGameWithoutTilesLightsNothing) {
    Prepare(GameMode::Colores, 0, 1);
    Start();
    EXPECT_TRUE(game->running());
    EXPECT_EQ(game->indexPending(), -1);
    Step(10);
    EXPECT_TRUE(game->secuencias().empty());
}

}  // namespace
}  // namespace Brellix::Testing
