#include <gtest/gtest.h>

#include <memory>

#include "link/Config.h"
#include "platform/json/Json.h"
#include "screens/GamePresenter.h"
#include "screens/HubScreen.h"
#include "sim/VirtualModules.h"
#include "support/LinkSettings.h"
#include "support/Loopback.h"
#include "support/NetworkTest.h"
#include "support/Pumping.h"

namespace Brellix {
namespace {

// The hub screen with four virtual modules on the in-memory network, and consoles speaking to
// its side through the channel as the server's thread does.
class CoachConsoleTest : public Testing::NetworkTest {
  protected:
    void SetUp() override {
        Testing::ResetLinkSettings();
        hub = HubScreen::Make(scene());
        hub.game->history->location.clear();  // nothing kept
        Step();
        VirtualModules::Options options;
        options.count = 4;
        options.hub = Testing::Loopback(Config::AppPort());
        options.key = Config::KeyConnection();
        options.seed = 32;
        virtuals = std::make_unique<VirtualModules>(network, options);
        ASSERT_TRUE(virtuals->Start());
        ASSERT_TRUE(Testing::PumpUntil([&] { Step(); },
                                       [&] { return hub.server->clients().Count() == 4; }, 600));
        hub.board->SetCantModules(4);
        hub.flow->ShowSettings();
        Step();
        console = hub.coach.console.Get();
        ASSERT_NE(console, nullptr);
        channel = console->channel;
    }
    void TearDown() override {
        engine.Shutdown();
        Config::Reset();
    }
    void BeforeFrame() override {
        if (virtuals)
            virtuals->Pump(clock.Now());
    }

    void Open(int id) { channel->Push({id, CoachChannel::Opened{}}); }
    void Send(int id, std::string_view message) {
        auto command = CoachMessage::Parse(message);
        ASSERT_FALSE(command.IsError()) << command.GetError().message;
        ASSERT_TRUE(channel->Push({id, command.ReleaseValue()}));
    }
    // Everything console `id` is sent after one more frame.
    std::vector<Json> Heard(int id) {
        Step();
        std::vector<Json> frames;
        for (const std::string& frame : channel->Collect(id, sent[id]))
            frames.push_back(Json::Parse(frame).Value());
        return frames;
    }
    Json LastState(const std::vector<Json>& frames) {
        Json state;
        for (const Json& f : frames)
            if (f.String("t") == "state")
                state = f;
        return state;
    }
    std::vector<std::string> Refusals(const std::vector<Json>& frames) {
        std::vector<std::string> why;
        for (const Json& f : frames)
            if (f.String("t") == "refused")
                why.push_back(f.String("why").value_or(""));
        return why;
    }
    static std::string StartColoresByCount(int count) {
        return R"({"t":"start","drill":"colores","settings":{"byCount":true,"count":)" +
               std::to_string(count) + R"(,"timeout":2,"between":1}})";
    }
    // The trials a frame brings, when it brings any.
    static std::vector<Json> TrialsOf(const Json& frame) {
        return frame.String("t") == "trials" ? frame.Get("list").Items() : std::vector<Json>{};
    }

    HubScreen::Parts hub;
    std::unique_ptr<VirtualModules> virtuals;
    CoachConsole* console = nullptr;
    std::shared_ptr<CoachChannel> channel;
    std::map<int, CoachChannel::Sent> sent;
};

TEST_F(CoachConsoleTest, AConsoleRunsAGameThatTheHubScreenShowsAndSeesEveryTrial) {
    Open(1);
    Send(1, R"({"t":"athlete","name":"Ana Pérez"})");
    Send(1, StartColoresByCount(5));
    std::vector<Json> frames = Heard(1);
    auto hello = std::find_if(frames.begin(), frames.end(),
                              [](const Json& f) { return f.String("t") == "hello"; });
    ASSERT_NE(hello, frames.end());
    const Json state = LastState(frames);
    EXPECT_EQ(state.Integer("holder"), hello->Integer("you")) << "the first console holds control";
    EXPECT_EQ(state.Get("game").Bool("running"), true);
    EXPECT_EQ(state.String("screen"), "game")
        << "the hub screen shows the game the console started";
    EXPECT_TRUE(hub.game->gameView->activeSelf());
    EXPECT_EQ(hub.game->scoreboard->nameInput->text, "Ana Pérez");
    EXPECT_EQ(state.Get("tiles").Size(), 4u);

    std::vector<Json> trials;
    GameManager* game = hub.game->game();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(Testing::PumpUntil(
        [&] {
            for (const Json& f : Heard(1))
                for (const Json& t : TrialsOf(f))
                    trials.push_back(t);
        },
        [&] { return !game->running(); }, 3000));
    for (const Json& f : Heard(1))
        for (const Json& t : TrialsOf(f))
            trials.push_back(t);
    ASSERT_EQ(game->lastListing()->secuencias.size(), 5u) << "the count the console set";
    ASSERT_EQ(trials.size(), 5u);
    for (std::size_t i = 0; i < trials.size(); ++i) {
        const Secuencia& s = game->lastListing()->secuencias[i];
        EXPECT_EQ(trials[i].Integer("module"), s.nro);
        EXPECT_EQ(trials[i].Integer("i"), static_cast<std::int64_t>(i + 1));
    }
    EXPECT_TRUE(channel->GetDocument(CoachChannel::DocumentKind::Workbook).has_value())
        << "the ended game's workbook is there to download";

    // From the results, a game of another length: its settings reach the hidden panel.
    ASSERT_TRUE(hub.game->resultsView->activeSelf());
    Send(1, StartColoresByCount(2));
    Heard(1);
    GameManager* second = hub.game->game();
    ASSERT_TRUE(second && second->running());
    ASSERT_TRUE(Testing::PumpUntil([&] { Step(); }, [&] { return !second->running(); }, 3000));
    EXPECT_EQ(second->lastListing()->secuencias.size(), 2u);
}

TEST_F(CoachConsoleTest, CommandsInTheWrongStateAreAnsweredAndChangeNothing) {
    Open(1);
    struct Case {
        const char* what;
        std::string command;
        const char* answer;
    };
    const Case idle[] = {
        {"end with none", R"({"t":"end"})", CoachConsole::NoGame},
        {"pause with none", R"({"t":"pause"})", CoachConsole::NoGame},
        {"manual", R"({"t":"start","drill":"manual"})", CoachConsole::ManualOnHub},
        {"unknown drill", R"({"t":"start","drill":"rugby"})", CoachConsole::UnknownDrill},
        {"a count of none",
         R"({"t":"start","drill":"colores","settings":{"byCount":true,"count":0}})",
         GameSettings::CountNotPositive},
    };
    for (const Case& c : idle) {
        SCOPED_TRACE(c.what);
        Send(1, c.command);
        EXPECT_EQ(Refusals(Heard(1)), std::vector<std::string>{c.answer});
        EXPECT_TRUE(!hub.game->game() || !hub.game->game()->running());
    }
    Send(1, StartColoresByCount(50));
    Heard(1);
    GameManager* game = hub.game->game();
    ASSERT_TRUE(game && game->running());
    const Case running[] = {
        {"start during a game", StartColoresByCount(3), CoachConsole::GameRunning},
        {"a new athlete during a game", R"({"t":"athlete","name":"Otro"})",
         CoachConsole::GameRunning},
        {"resume when not paused", R"({"t":"resume"})", "El juego no está en pausa"},
    };
    for (const Case& c : running) {
        SCOPED_TRACE(c.what);
        Send(1, c.command);
        EXPECT_EQ(Refusals(Heard(1)), std::vector<std::string>{c.answer});
        EXPECT_EQ(hub.game->game(), game) << "the running game is never replaced";
        EXPECT_TRUE(game->running());
    }
}

// A console sends every drill's own value; the started drill takes its own into its field on the
// hub's panel, and another drill's field keeps what the hub had.
TEST_F(CoachConsoleTest, TheStartedDrillTakesOnlyItsOwnSettingFromTheConsole) {
    Open(1);
    SettingModules& panel = *hub.settings;
    for (int i : {0, 1})  // go and no-go, the focus athlete's and a distractor's
        panel.colorOnPalette->items()[static_cast<std::size_t>(i)]->SetIsOn(true);
    struct Case {
        const char* drill;
        const char* key;
        Ref<InputField> SettingModules::*field;
    };
    const Case cases[] = {
        {"ir-no-ir", "noGoPercent", &SettingModules::noIrField},
        {"foco", "distractors", &SettingModules::focoField},
        {"memoria", "showMs", &SettingModules::memoriaField},
    };
    const std::map<std::string, std::string> sent{
        {"noGoPercent", "30"}, {"distractors", "2"}, {"showMs", "800"}};
    for (const Case& own : cases) {
        SCOPED_TRACE(own.drill);
        for (const Case& c : cases)
            (panel.*c.field)->text = "7";
        Send(1, std::string(R"({"t":"start","drill":")") + own.drill +
                    R"(","settings":{"noGoPercent":30,"distractors":2,"showMs":800}})");
        const std::vector<Json> frames = Heard(1);
        EXPECT_TRUE(Refusals(frames).empty()) << Refusals(frames).front();
        const Json values = LastState(frames).Get("settings");
        for (const Case& c : cases) {
            const std::string expected = c.field == own.field ? sent.at(c.key) : "7";
            EXPECT_EQ((panel.*c.field)->text, expected) << c.key;
            EXPECT_EQ(values.Integer(c.key), std::stoi(expected)) << c.key;
        }
        Send(1, R"({"t":"end"})");
        Heard(1);
    }
}

TEST_F(CoachConsoleTest, APauseCutsTheLitTargetUnjudgedAndStopsTheGameUntilResumed) {
    Open(1);
    Send(1, StartColoresByCount(50));
    Heard(1);
    GameManager* game = hub.game->game();
    ASSERT_TRUE(Testing::PumpUntil([&] { Step(); }, [&] { return game->SequenceLit(); }, 600));
    const std::size_t before = game->secuencias().size();
    Send(1, R"({"t":"pause"})");
    Json state = LastState(Heard(1));
    EXPECT_EQ(state.Get("game").Bool("paused"), true);
    EXPECT_FALSE(game->SequenceLit());
    EXPECT_EQ(hub.game->linkText->text, GamePresenter::CoachPause);
    EXPECT_TRUE(hub.game->resumeButton->GetObject().activeSelf());
    StepFrames(600);  // ten seconds: longer than any time-out
    EXPECT_EQ(game->secuencias().size(), before) << "nothing is judged while paused";
    Send(1, R"({"t":"pause"})");
    EXPECT_EQ(Refusals(Heard(1)), std::vector<std::string>{"El juego ya está en pausa"});
    Send(1, R"({"t":"resume"})");
    Heard(1);
    EXPECT_FALSE(game->paused());
    ASSERT_TRUE(Testing::PumpUntil([&] { Step(); },
                                   [&] { return game->secuencias().size() > before; }, 600));
}

TEST_F(CoachConsoleTest, OneConsoleHoldsControlAndAnotherTakesItOnlyWhenAllowed) {
    Open(1);
    Open(2);
    Heard(1);
    Send(2, R"({"t":"end"})");
    EXPECT_EQ(Refusals(Heard(2)), std::vector<std::string>{CoachConsole::NotHolder});
    Send(2, R"({"t":"take"})");
    std::vector<Json> toHolder = Heard(1);
    EXPECT_TRUE(std::any_of(toHolder.begin(), toHolder.end(),
                            [](const Json& f) { return f.String("t") == "ask"; }));
    EXPECT_EQ(hub.flow->confirm->asking(), true) << "the hub screen asks too";
    EXPECT_EQ(console->Holder(), 1);

    Send(1, R"({"t":"give","yes":false})");
    EXPECT_EQ(Refusals(Heard(2)),
              std::vector<std::string>{"La consola con el control no lo cedió"});
    EXPECT_EQ(console->Holder(), 1);
    EXPECT_FALSE(hub.flow->confirm->asking());

    Send(2, R"({"t":"take"})");
    Heard(2);
    EXPECT_EQ(hub.flow->confirm->questionText->text, CoachConsole::AskTakeOver);
    hub.flow->confirm->yesButton->OnPointerClick();  // the coach at the hub screen says yes
    EXPECT_EQ(console->Holder(), 2);
    EXPECT_EQ(LastState(Heard(2)).Integer("holder"), 2);

    channel->Push({2, CoachChannel::Closed{}});
    Heard(1);
    EXPECT_EQ(console->Holder(), 0) << "a holder that leaves frees control";
    Send(1, R"({"t":"take"})");
    Heard(1);
    EXPECT_EQ(console->Holder(), 1) << "free control is taken at once";
}

}  // namespace
}  // namespace Brellix
