#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/GameManager.h"
#include "link/Config.h"
#include "link/LinkMessage.h"
#include "link/UDPServer.h"
#include "platform/ui/InputField.h"
#include "screens/GamePresenter.h"
#include "setup/SandboxModules.h"
#include "setup/SettingModules.h"
#include "setup/SetupFixture.h"
#include "support/BareModule.h"
#include "support/Pumping.h"

namespace Brellix::Testing {

// One link message as a module sees it.
struct Word {
    NetCode code;
    std::uint64_t payload;
    bool operator==(const Word&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Word& w) {
    return out << "{code " << static_cast<int>(w.code) << ", payload 0x" << std::hex << w.payload
               << std::dec << "}";
}

// Plays back scripted draws, then keeps drawing the low end of the range.
class ScriptedDraws {
  public:
    explicit ScriptedDraws(std::vector<int> draws = {}) : _draws(std::move(draws)) {}
    int operator()(int lo, int hi) {
        ranges.push_back({lo, hi});
        int pick = _next < _draws.size() ? _draws[_next++] : lo;
        EXPECT_TRUE(pick >= lo && pick < hi) << pick << " outside [" << lo << ", " << hi << ")";
        return pick;
    }
    std::vector<std::pair<int, int>> ranges;

  private:
    std::vector<int> _draws;
    std::size_t _next = 0;
};

// The hub's game screen on the in-memory network: the hub connection, a board of tiles, a settings
// screen, the game controller, and bare modules that record every word the hub sends them.
class GameTest : public SetupTest {
  protected:
    static constexpr Color kOn1{0, 0, 1, 1}, kOn2{0, 1, 0, 1}, kOff{0.5f, 0.5f, 0.5f, 1};

    void SetUp() override {
        SetupTest::SetUp();
        Config::Reset();
        port = Config::AppPort();
        server = &scene().CreateRoot("Hub").AddComponent<UDPServer>();

        Object& canvas = MakeCanvas();
        board = &AddBoard(canvas);
        board->maxModules = 200;

        settings = &MakeSettings(canvas);
        Step();
    }
    void TearDown() override {
        Config::Reset();
        SetupTest::TearDown();
    }

    // The controller for a game screen of `mode`, with the labels its presenter words it on.
    GameManager& MakeGame(GameMode mode) {
        auto root = Object::Make("Game");
        game = &root->AddComponent<GameManager>();
        game->SetGameMode(mode);
        game->SetSandboxModules(*board);
        view = &root->AddComponent<GamePresenter>();
        view->timeText = root->AddChild("Time").AddComponent<Text>();
        view->sequenceText = root->AddChild("Trail").AddComponent<Text>();
        view->errorText = root->AddChild("Error").AddComponent<Text>();
        view->linkText = root->AddChild("Link").AddComponent<Text>();
        view->resumeButton = root->AddChild("Resume");
        view->Follow(*game);
        game->SetRandomRange([this](int lo, int hi) { return draws(lo, hi); });
        game->onFinishGame.AddListener(*game, [this] { ++finished; });
        scene().Add(std::move(root));
        Step();
        return *game;
    }

    // --- settings ---------------------------------------------------------------------------

    // The settings screen; palettes hidden when it first shows get no initial colour.
    SettingModules& MakeSettings(Object& canvas, bool palettesShown = true) {
        auto root = Object::Make("Settings");
        auto& s = root->AddComponent<SettingModules>();
        s.SetRandomRange([n = 0](int lo, int hi) mutable { return lo + n++ % (hi - lo); });
        s.colorOnPalette = MakePalette(*root, "On", {kOn1, kOn2}, true);
        s.colorOffPalette = MakePalette(*root, "Off", {Color::Black(), kOff}, false);
        s.colorOnPalette->GetObject().SetActive(palettesShown);
        s.colorOffPalette->GetObject().SetActive(palettesShown);
        s.timeoutField = MakeTime(*root, "Timeout");
        s.beetwenTimeField = MakeTime(*root, "Between");
        s.durationField = MakeTime(*root, "Duration");
        s.cantEncendidoField = root->AddChild("Count").AddComponent<InputField>();
        for (Toggle* toggle : MakeFinishModes(*root, s))
            modeToggles.push_back(toggle);
        SettingModules& made = s;
        canvas.AddChild(std::move(root));
        return made;
    }
    InputFieldTime& MakeTime(Object& parent, const char* name) {
        Object& object = parent.AddChild(name);
        auto& time = object.AddComponent<InputFieldTime>();
        time.minutesField = object.AddChild("Min").AddComponent<InputField>();
        time.secondsField = object.AddChild("Sec").AddComponent<InputField>();
        return time;
    }
    static void SetTime(InputFieldTime& field, int seconds) {
        field.minutesField->text = std::to_string(seconds / 60);
        field.secondsField->text = std::to_string(seconds % 60);
    }
    // Chooses exactly the given on colours (palette positions) and the off colour at `off`.
    void ChooseColors(std::vector<int> on, int off) {
        const auto& onItems = settings->colorOnPalette->items();
        for (int i : on)
            onItems[i]->SetIsOn(true);
        for (std::size_t i = 0; i < onItems.size(); ++i) {
            if (std::find(on.begin(), on.end(), static_cast<int>(i)) == on.end())
                onItems[i]->SetIsOn(false);
        }
        settings->colorOffPalette->items()[off]->SetIsOn(true);
    }
    void EndByTime(int duration) {
        modeToggles[0]->SetIsOn(true);
        SetTime(*settings->durationField, duration);
    }
    void EndByCount(const std::string& count) {
        modeToggles[1]->SetIsOn(true);
        settings->cantEncendidoField->text = count;
    }
    // Usual times: 3 s to touch, 1 s between sequences.
    void Times(int timeout = 3, int between = 1) {
        SetTime(*settings->timeoutField, timeout);
        SetTime(*settings->beetwenTimeField, between);
    }

    // --- modules ----------------------------------------------------------------------------

    // The modules are polled before and after every frame, as hardware runs whatever the test
    // does: what a frame sends them is in their hands (and acknowledged) at once, not at the next
    // frame, however far the test moves the clock meanwhile.
    void BeforeFrame() override { PumpAll(modules); }
    void AfterFrame() override { PumpAll(modules); }
    // One round: module polls, then a hub frame with the clock standing still.
    void Round() { Step(0); }
    // Rounds until `done`, at most `rounds` of them.
    bool PumpUntil(const std::function<bool()>& done, int rounds = 3000) {
        return Testing::PumpUntil([this] { Round(); }, done, rounds);
    }
    // Rounds until nothing is in flight any more: whatever was sent has been taken in.
    void Settle() {
        PumpUntilQuiet([this] { Round(); }, [this] { return network.InFlight() > 0; });
    }

    // Connects n modules; at(k) is the one the hub numbers k.
    void ConnectModules(int n) {
        ASSERT_TRUE(StartBareModules(modules, n, port, network, clock));
        ASSERT_TRUE(PumpUntil([&] { return AllConnected(*server, modules, n); }));
        atPosition = InHubOrder(*server, modules);
        ASSERT_EQ(atPosition.size(), static_cast<std::size_t>(n));
        seen.assign(static_cast<std::size_t>(n), 0);
    }
    BareModule& at(int k) { return *atPosition.at(static_cast<std::size_t>(k - 1)); }

    // The words module k received since the last call for it.
    std::vector<Word> Fresh(int k) {
        const auto& all = at(k).Received();
        std::vector<Word> words;
        for (std::size_t i = seen[static_cast<std::size_t>(k - 1)]; i < all.size(); ++i)
            words.push_back({static_cast<NetCode>(LinkMessage::CodeOf(all[i])),
                             LinkMessage::PayloadOf(all[i])});
        seen[static_cast<std::size_t>(k - 1)] = all.size();
        return words;
    }
    void ForgetReceived() {
        for (int k = 1; k <= static_cast<int>(atPosition.size()); ++k)
            (void)Fresh(k);
    }
    // Waits until module k holds at least `count` words it has not been asked about.
    bool AwaitWords(int k, std::size_t count) {
        return PumpUntil([&] {
            return at(k).Received().size() >= seen[static_cast<std::size_t>(k - 1)] + count;
        });
    }

    // Module k reports a touch; returns once the hub has judged something or after `rounds`.
    void Touch(int k, NetCode code = NetCode::ColorGame) { at(k).Reply(code); }
    bool TouchAndJudge(int k, NetCode code = NetCode::ColorGame) {
        std::size_t before = game->secuencias().size();
        Touch(k, code);
        return PumpUntil([&] { return game->secuencias().size() > before; });
    }

    bool TileOn(int k) const {
        return board->modulesItems().at(static_cast<std::size_t>(k - 1))->isOn();
    }
    double Now() const { return engine.FrameTime(); }
    // Moves the clock on to a whole second, so that the times the tests add up are exact.
    void AlignClock() {
        clock.Set(std::floor(clock.Now()) + 1);
        Step(0);
    }

    int port = 0;
    UDPServer* server = nullptr;
    SandboxModules* board = nullptr;
    SettingModules* settings = nullptr;
    GameManager* game = nullptr;
    GamePresenter* view = nullptr;  // words the game on the labels tests read
    std::vector<Toggle*> modeToggles;
    ScriptedDraws draws;
    int finished = 0;
    BareModules modules;
    std::vector<BareModule*> atPosition;
    std::vector<std::size_t> seen;
};

}  // namespace Brellix::Testing
