#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/Config.h"
#include "link/UDPConnection.h"
#include "platform/files/ScopedEnv.h"
#include "platform/files/TempFolder.h"
#include "platform/media/ScreenCapture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTree.h"
#include "screens/AppScreens.h"
#include "screens/ConfirmPanel.h"
#include "screens/HubFlow.h"
#include "screens/HubScreen.h"
#include "services/UIUtils.h"
#include "setup/LinkBadge.h"
#include "setup/SetupFixture.h"
#include "support/BareModule.h"
#include "support/LinkRecorder.h"
#include "support/LinkSettings.h"
#include "support/Pumping.h"

namespace Brellix::Testing {
namespace {

// The hub screen on the in-memory network, with the application's screens registered so that
// its back key has somewhere to go.
class HubScreenTest : public SetupTest {
  protected:
    // The screen keeps the settings of its games in the user's preferences: a folder of its own.
    ScopedTempDir config;
    ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().string()};

    void SetUp() override {
        SetupTest::SetUp();
        ResetLinkSettings();
        port = Config::AppPort();
        AppScreens::RegisterAll(engine.Screens());
        engine.Screens().Load(HubScreen::Name);
        Step();  // the screen is built at the end of the frame
        hub = FindParts();
        ASSERT_TRUE(hub.pairing && hub.board && hub.settings && hub.server);
        Step();
    }
    void TearDown() override {
        Config::Reset();
        SetupTest::TearDown();
    }

    // The parts of the screen that was built, found in the scene like a user would see them.
    HubScreen::Parts FindParts() {
        HubScreen::Parts parts;
        Object* canvas = scene().FindRoot(HubScreen::Name);
        Object* connection = scene().FindRoot(HubScreen::ConnectionName);
        if (!canvas || !connection)
            return parts;
        parts.server = connection->GetComponent<UDPServer>();
        parts.flow = canvas->GetComponent<HubFlow>();
        parts.pairing = canvas->GetComponentInChildren<PairingModules>();
        parts.board = canvas->GetComponentInChildren<SandboxModules>();
        parts.settings = canvas->GetComponentInChildren<SettingModules>();
        if (Object* count = canvas->Find("Emparejamiento/Cantidad"))
            parts.count = count->GetComponent<InputField>();
        return parts;
    }
    Button& ButtonAt(const char* path) {
        Object* object = scene().FindRoot(HubScreen::Name)->Find(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<Button>();
    }
    // A click as the front end delivers it: in the next frame's input step.
    void Click(Selectable& widget) {
        Ref<Selectable> target = widget;
        engine.Post([target] {
            if (target)
                target->OnPointerClick();
        });
        Step(0);
    }
    void Type(const std::string& text) {
        hub.count->EndEdit(text);
        Step(0);
    }
    bool Shown(const Component& c) const { return c.GetObject().ActiveInHierarchy(); }
    bool NextUsable() { return ButtonAt("Emparejamiento/Siguiente").interactable; }
    ModuleItem& Tile(int p) const { return *hub.pairing->modulesItems().at(p); }

    // Module polls and hub frames, the clock standing still, until `done`; at most `rounds`.
    bool PumpUntil(const std::function<bool()>& done, int rounds = 3000) {
        return Testing::PumpUntil([this] { Step(0); }, done, rounds);
    }
    // The modules are polled before every frame, as hardware runs whatever the test does.
    void BeforeFrame() override { PumpAll(modules); }
    // n bare modules; modules[k] is the one the hub numbers k + 1.
    void Connect(int n) {
        for (int i = 0; i < n; ++i) {
            modules.push_back(std::make_unique<BareModule>(network, clock));
            ASSERT_TRUE(modules.back()->Start(port));
        }
        ASSERT_TRUE(PumpUntil([&] { return hub.server->clients().Count() == n; }));
        BareModules ordered;
        for (int k = 0; k < n; ++k) {
            int peerPort = hub.server->clients().At(k)->peer->Address().port;
            for (auto& m : modules)
                if (m && m->LocalPort() == peerPort)
                    ordered.push_back(std::move(m));
        }
        ASSERT_EQ(ordered.size(), static_cast<std::size_t>(n));
        modules = std::move(ordered);
    }
    // Taps tile k and has its module answer.
    void Pair(int k) {
        PressOn(Tile(k));
        Step(0);
        ASSERT_TRUE(hub.pairing->IsPairing());
        BareModule& module = *modules.at(k);
        ASSERT_TRUE(PumpUntil([&] { return !module.Received().empty(); }));
        module.Reply(NetCode::Pairing);
        ASSERT_TRUE(PumpUntil([&] { return !hub.pairing->IsPairing(); }));
    }

    int port = 0;
    HubScreen::Parts hub;
    BareModules modules;
};

TEST_F(HubScreenTest, TheScreensOwnServerIsTheLinkAndPairingIsTheOnlyPanelShown) {
    EXPECT_TRUE(UDPConnection::Current().Is(hub.server.Get()));
    EXPECT_TRUE(hub.pairing->server.Is(hub.server.Get()));
    EXPECT_TRUE(Shown(*hub.pairing));
    EXPECT_FALSE(Shown(*hub.board));
    EXPECT_FALSE(Shown(*hub.settings));
    EXPECT_FALSE(NextUsable());  // nothing to lay out yet
}

TEST_F(HubScreenTest, NextIsUsableOnlyWhenEveryTileIsPairedAndTakesTheCountToTheBoard) {
    Connect(2);
    Type("2");
    ASSERT_EQ(hub.pairing->modulesItems().size(), 2u);
    EXPECT_FALSE(NextUsable());
    Pair(0);
    EXPECT_TRUE(Tile(0).isOn());
    EXPECT_FALSE(NextUsable());
    Pair(1);
    EXPECT_TRUE(NextUsable());

    // A third tile has no module behind it: not usable again until the count comes back down.
    Type("3");
    EXPECT_FALSE(NextUsable());
    Type("2");
    ASSERT_TRUE(NextUsable());

    Click(ButtonAt("Emparejamiento/Siguiente"));
    EXPECT_FALSE(Shown(*hub.pairing));
    EXPECT_TRUE(Shown(*hub.board));
    EXPECT_FALSE(Shown(*hub.settings));
    ASSERT_EQ(hub.board->cantModules(), 2);
    ASSERT_EQ(hub.board->modulesItems().size(), 2u);
    EXPECT_EQ(hub.board->modulesItems()[1]->idLabel->text, "2");

    // The board's button captures the board, then moves on to the settings, which pick one
    // colour in each palette.
    struct RecordingCapture : ScreenCapture {
        std::vector<std::filesystem::path> requests;
        void Request(const std::filesystem::path& path) override { requests.push_back(path); }
    } capture;
    Engine::Provision<ScreenCapture> provided{engine, capture};
    Click(ButtonAt("Tablero/Continuar"));
    ASSERT_EQ(capture.requests.size(), 1u);
    EXPECT_EQ(capture.requests[0].filename(), "arenero.png");
    EXPECT_TRUE(Shown(*hub.board)) << "the board stays until its picture is taken";
    Step(ScoreboardUI::CaptureDelay);
    EXPECT_FALSE(Shown(*hub.board));
    EXPECT_TRUE(Shown(*hub.settings));
    Step();
    EXPECT_EQ(hub.settings->colorOnPalette->selectColor().size(), 1u);
    EXPECT_EQ(hub.settings->colorOffPalette->selectColor().size(), 1u);
}

TEST_F(HubScreenTest, MinusAndPlusStepTheCountWithinWhatTheHubCanConnect) {
    struct Case {
        const char* typed;
        const char* presses;  // '-' and '+'
        int tiles;
        const char* shown;
    };
    const Case cases[] = {
        {"", "-", 1, "1"},        // nothing typed: the least that makes sense
        {"", "+++", 3, "3"},      //
        {"5", "--", 3, "3"},      // down from a typed count
        {"abc", "+", 1, "1"},     // text that is no count counts as none
        {"15", "+++", 16, "16"},  // no more than the hub admits
        {"1", "-", 1, "1"},       // never below one
    };
    for (const Case& c : cases) {
        Type("1");  // start every case from one tile
        hub.count->text = c.typed;
        for (const char* p = c.presses; *p; ++p)
            Click(ButtonAt(*p == '+' ? "Emparejamiento/Mas" : "Emparejamiento/Menos"));
        EXPECT_EQ(hub.pairing->modulesItems().size(), static_cast<std::size_t>(c.tiles))
            << c.typed << " " << c.presses;
        EXPECT_EQ(hub.count->text, c.shown) << c.typed << " " << c.presses;
    }
}

// A press asks its module once, so a finished pairing leaves no time-out running that could
// end a later module's pairing early.
TEST_F(HubScreenTest, ATilePressAsksItsModuleOnceAndEndsNoLaterPairing) {
    Connect(2);
    Type("2");
    Pair(0);
    ASSERT_EQ(modules[0]->Received().size(), 1u);
    EXPECT_EQ(LinkMessage::PayloadOf(modules[0]->Received()[0]), 1u);

    const float wait = Config::timeOutPairing * 0.6f;
    Step(wait);
    PressOn(Tile(1));
    Step(0);
    ASSERT_TRUE(hub.pairing->IsPairing());
    Step(wait);  // past the first press's time-out, not yet past the second's
    EXPECT_TRUE(hub.pairing->IsPairing());
    EXPECT_EQ(hub.pairing->errorText->text, "");
    EXPECT_TRUE(Tile(0).isOn());
}

TEST_F(HubScreenTest, LoadingPanelCoversTheTilesWhileAModuleIsAsked) {
    Connect(1);
    Type("2");
    PressOn(Tile(0));
    Step(0);
    ASSERT_TRUE(hub.pairing->panelLoading->activeSelf());
    // One reference pixel is one window pixel until a front end maps the canvas.
    auto items = UiTree::Collect(scene());
    for (int k = 0; k < 2; ++k) {
        Rect tile{};
        for (auto& item : items)
            if (item.object == &Tile(k).GetObject())
                tile = item.rect;
        const UiTree::Item* hit = UiTree::HitTest(items, tile.center());
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->object, hub.pairing->panelLoading.Get()) << k;
    }
}

TEST_F(HubScreenTest, SettingsStartWithTheCoachsValuesAndTheEndModeShowsItsOwnEntry) {
    hub.flow->ShowSettings();
    Step();
    SettingModules& s = *hub.settings;
    EXPECT_FLOAT_EQ(s.timeoutField->time(), 3.0f);
    EXPECT_FLOAT_EQ(s.beetwenTimeField->time(), 1.0f);
    EXPECT_FLOAT_EQ(s.durationField->time(), 30.0f);
    EXPECT_EQ(s.cantEncendidoField->text, "10");
    EXPECT_TRUE(s.colorOnPalette->isMultipleColors);
    EXPECT_FALSE(s.colorOffPalette->isMultipleColors);
    EXPECT_GE(s.colorOffPalette->colors.size(), 2u);

    Object& modes = s.modoFinalizacionToggleGroup->GetObject();
    Toggle& byTime = *modes.Find("Por tiempo")->GetComponent<Toggle>();
    Toggle& byCount = *modes.Find("Por cantidad")->GetComponent<Toggle>();
    auto shownGroups = [&] {
        return std::vector<bool>{s.groupModoFinalizacion[0]->activeSelf(),
                                 s.groupModoFinalizacion[1]->activeSelf()};
    };
    EXPECT_EQ(s.indexModoFinalizacion(), 0);
    EXPECT_EQ(shownGroups(), (std::vector<bool>{true, false}));
    Click(byCount);
    EXPECT_FALSE(byTime.isOn());
    EXPECT_EQ(s.indexModoFinalizacion(), 1);
    EXPECT_EQ(shownGroups(), (std::vector<bool>{false, true}));
    Click(byTime);
    EXPECT_EQ(s.indexModoFinalizacion(), 0);
    EXPECT_EQ(shownGroups(), (std::vector<bool>{true, false}));
}

// "Volver" goes one panel back; leaving a running game, unshared results or the pairing asks.
TEST_F(HubScreenTest, VolverGoesOnePanelBackAndAsksBeforeAnythingIsLost) {
    Connect(1);
    Type("1");
    Pair(0);
    Click(ButtonAt("Emparejamiento/Siguiente"));
    ASSERT_TRUE(Shown(*hub.board));
    Click(ButtonAt("Tablero/Volver"));
    EXPECT_TRUE(Shown(*hub.pairing));
    EXPECT_FALSE(Shown(*hub.board));
    EXPECT_TRUE(Tile(0).isOn()) << "the pairing is kept";
    Click(ButtonAt("Emparejamiento/Siguiente"));
    hub.flow->ShowSettings();
    Step();

    Object& canvas = *scene().FindRoot(HubScreen::Name);
    HubGamePanel& game = *canvas.GetComponentInChildren<HubGamePanel>();
    ConfirmPanel& confirm = *canvas.Find("Confirmar")->GetComponent<ConfirmPanel>();
    ASSERT_TRUE(game.StartGame(GameMode::Colores));
    Click(ButtonAt("Partida/Volver"));
    ASSERT_TRUE(confirm.asking());
    EXPECT_EQ(confirm.questionText->text, HubFlow::AskEndGame);
    Click(*confirm.noButton);
    EXPECT_FALSE(confirm.asking());
    EXPECT_TRUE(game.game()->running()) << "cancelled: the game goes on";
    Click(ButtonAt("Partida/Volver"));
    Click(*confirm.yesButton);
    EXPECT_FALSE(game.game()->running());
    EXPECT_TRUE(Shown(*hub.settings));

    // Results not shared: asked, and the back key answers no.
    ASSERT_TRUE(game.StartGame(GameMode::Colores));
    game.EndGame();
    ASSERT_TRUE(game.resultsView->activeSelf());
    Click(ButtonAt("Resultados del juego/Volver"));
    ASSERT_TRUE(confirm.asking());
    EXPECT_EQ(confirm.questionText->text, HubGamePanel::AskLoseResults);
    hub.flow->Back();
    EXPECT_FALSE(confirm.asking());
    EXPECT_TRUE(game.resultsView->activeSelf());
    Click(ButtonAt("Resultados del juego/Volver"));
    Click(*confirm.yesButton);
    EXPECT_TRUE(Shown(*hub.settings));

    // Settings, board, pairing, then out, after a question.
    Click(ButtonAt("Ajustes/Volver"));
    EXPECT_TRUE(Shown(*hub.board));
    EXPECT_FALSE(Shown(*hub.settings));
    Click(ButtonAt("Tablero/Volver"));
    EXPECT_TRUE(Shown(*hub.pairing));
    Click(ButtonAt("Emparejamiento/Volver"));
    ASSERT_TRUE(confirm.asking());
    EXPECT_EQ(confirm.questionText->text, HubFlow::AskLosePairing);
    EXPECT_EQ(engine.Screens().CurrentName(), HubScreen::Name);
    Click(*confirm.yesButton);
    Step();
    EXPECT_EQ(engine.Screens().CurrentName(), AppScreens::StartScreenName);
}

// Each board tile shows its module's link on a strap: the round trip and the loss, read again
// every half second, marked once the round trip passes the limit, and gone with the module.
TEST_F(HubScreenTest, BoardTilesShowTheirModulesLinkAndMarkASlowOne) {
    Connect(2);
    Type("2");
    Pair(0);
    Pair(1);
    Click(ButtonAt("Emparejamiento/Siguiente"));
    ASSERT_TRUE(Shown(*hub.board));
    ASSERT_EQ(hub.board->modulesItems().size(), 2u);
    auto badge = [&](int p) -> LinkBadge& { return *hub.board->modulesItems()[p]->linkBadge; };
    for (int p : {0, 1}) {
        ASSERT_TRUE(Shown(badge(p))) << p;
        EXPECT_EQ(badge(p).label->text, "0 ms · 0 %");
        EXPECT_FALSE(badge(p).marked());
    }
    const Color plain = badge(0).strap->color;

    // The link slows down: the straps follow at their next reading, not in between.
    network.SetLatency(0.015);
    Step(LinkBadge::RefreshPeriod / 2);
    EXPECT_EQ(badge(0).label->text, "0 ms · 0 %");
    Step(LinkBadge::RefreshPeriod / 2);
    for (int p : {0, 1}) {
        EXPECT_EQ(badge(p).label->text, "30 ms · 0 %") << p;
        EXPECT_TRUE(badge(p).marked()) << p;
        EXPECT_TRUE(badge(p).label->bold) << p;
        EXPECT_NE(badge(p).strap->color, plain) << p;
    }

    // Module 2 goes: its strap gives way to the disconnected mark; module 1's stays.
    network.SetLatency(0);
    modules.erase(modules.begin() + 1);
    ASSERT_TRUE(PumpUntil([&] { return hub.server->clients().Count() == 1; }, 8000));
    EXPECT_FALSE(Shown(badge(1)));
    EXPECT_TRUE(hub.board->modulesItems()[1]->disconnectedMark->ActiveInHierarchy());
    EXPECT_TRUE(Shown(badge(0)));
}

// Opened while another program holds the link's port, the pairing panel says so, and keeps
// saying so after its own short-lived errors.
TEST_F(HubScreenTest, APortHeldByAnotherProgramIsSaidOnThePairingPanel) {
    UIUtils::DestroyConnection();
    Step();
    LinkRecorder otherProgram;
    std::unique_ptr<LinkEndpoint> holder = network.Make(otherProgram);
    ASSERT_TRUE(holder->Start(port));
    engine.Screens().Load(HubScreen::Name);
    Step();
    hub = FindParts();
    ASSERT_TRUE(hub.pairing && hub.server);
    Step();
    const std::string said = "El puerto " + std::to_string(port) + " lo usa otro programa";
    EXPECT_EQ(hub.pairing->errorText->text, said);
    Type("1");
    PressOn(Tile(0));
    Step(0);
    EXPECT_EQ(hub.pairing->errorText->text, "No se puede emparejar por falta de modulos");
    Step(3.1);
    EXPECT_EQ(hub.pairing->errorText->text, said);
}

TEST_F(HubScreenTest, BackKeyClosesTheLinkAndOpensTheStartScreen) {
    Input::KeyPressed(KeyCode::Escape);
    Step();
    Input::KeyReleased(KeyCode::Escape);
    Step();
    EXPECT_EQ(engine.Screens().CurrentName(), AppScreens::StartScreenName);
    EXPECT_FALSE(hub.server);
    EXPECT_FALSE(UDPConnection::Current());
    EXPECT_EQ(scene().FindRoot(HubScreen::ConnectionName), nullptr);
    // The port is free again for the next screen's own link.
    auto& next = scene().CreateRoot("Otra central").AddComponent<UDPServer>();
    Step();
    EXPECT_TRUE(UDPConnection::Current().Is(&next));
    ASSERT_NE(next.Manager(), nullptr);
    EXPECT_TRUE(next.Manager()->IsRunning());
}

}  // namespace
}  // namespace Brellix::Testing
