#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "history/HistoryLocation.h"
#include "history/HistoryStore.h"
#include "platform/desktop/Desktop.h"
#include "platform/engine/EngineFixture.h"
#include "platform/files/ScopedEnv.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTree.h"
#include "screens/AppScreens.h"
#include "screens/ConfirmPanel.h"
#include "screens/GamePresenter.h"
#include "screens/HistoryBrowser.h"
#include "screens/HistoryScreen.h"
#include "screens/HubScreen.h"
#include "setup/LinkBadge.h"
#include "support/LinkSettings.h"
#include "support/NetworkTest.h"

namespace Brellix {
namespace {

struct WindowSize {
    int width, height;
};

void PrintTo(const WindowSize& size, std::ostream* out) {
    *out << size.width << "x" << size.height;
}

// The hub's panels drawn in a real headless window of the given size, each as a coach sees it,
// judged by the boxes the renderer drew: no text under 14 px, no button label broken or spilling
// out of its button, the saved files' line clear of every button.
class HubLayoutWindowTest : public Testing::NetworkTest,
                            public ::testing::WithParamInterface<WindowSize> {
  protected:
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("brellix-hub-layout-" + std::to_string(::getpid()));
    Testing::ScopedEnv documents{"XDG_DOCUMENTS_DIR", (folder / "Documentos del club").string()};
    Testing::ScopedEnv data{"XDG_DATA_HOME", (folder / "data").string()};
    std::unique_ptr<Desktop> desktop;
    HubScreen::Parts hub;

    void SetUp() override {
        Input::Reset();
        Desktop::Options options;
        options.window.headless = true;
        options.window.width = GetParam().width;
        options.window.height = GetParam().height;
        options.silentAudio = true;
        desktop = Desktop::Open(engine, options);
        ASSERT_TRUE(desktop);
        Testing::ResetLinkSettings();
        hub = HubScreen::Make(scene());
        StepFrames(2);
    }
    void TearDown() override {
        engine.Shutdown();
        desktop.reset();
        Input::Reset();
        Config::Reset();
        std::filesystem::remove_all(folder);
    }

    // The window rectangle an object was drawn in.
    Rect ScreenRect(const Object& object) {
        for (const UiTree::Item& item : UiTree::Collect(scene())) {
            if (item.object == &object) {
                Vector2 a = item.canvas->ReferenceToScreen(item.rect.min());
                Vector2 b = item.canvas->ReferenceToScreen(item.rect.max());
                return {a.x, a.y, b.x - a.x, b.y - a.y};
            }
        }
        return {};
    }
    std::vector<Rect> ButtonRects() {
        std::vector<Rect> rects;
        for (const UiTree::Item& item : UiTree::Collect(scene())) {
            if (item.object->GetComponent<Button>())
                rects.push_back(ScreenRect(*item.object));
        }
        return rects;
    }
    const WidgetRenderer::DrawnText* Drawn(const Object& object) const {
        for (const auto& text : desktop->DrawnTexts()) {
            if (text.object.Get() == &object)
                return &text;
        }
        return nullptr;
    }

    // Every text of the frame last drawn, checked; `panel` names the state for the messages.
    void ExpectReadable(const char* panel) {
        SCOPED_TRACE(panel);
        StepFrames(2);
        ASSERT_FALSE(desktop->DrawnTexts().empty());
        for (const auto& text : desktop->DrawnTexts()) {
            const Object* object = text.object.Get();
            ASSERT_NE(object, nullptr);
            const std::string name =
                object->Parent() ? object->Parent()->name() + "/" + object->name() : object->name();
            EXPECT_GE(text.size, 14.0f) << name;
            // Words stay whole (a file path, which has no spaces to wrap at, may break).
            if (object->name() != "Archivos") {
                EXPECT_FALSE(text.wordBroken) << name << " breaks a word";
            }
            const Object* parent = object->Parent();
            if (parent && parent->GetComponent<Button>()) {
                const Rect button = ScreenRect(*parent);
                EXPECT_GE(text.box.x, button.x - 0.5f) << name;
                EXPECT_LE(text.box.x + text.box.width, button.x + button.width + 0.5f) << name;
            }
        }
    }
};

TEST_P(HubLayoutWindowTest, EveryPanelIsReadableAndTheSavedFilesAreNotCovered) {
    hub.count->text = "4";
    hub.pairing->CreateModulesItems(*hub.count);
    ExpectReadable("pairing");

    hub.pairing->Next();
    hub.board->modulesItems()[2]->SetConnected(false);
    hub.board->modulesItems()[2]->module = NetAddress{};
    ExpectReadable("board, one module disconnected");
    const Object& mark = *hub.board->modulesItems()[2]->disconnectedMark->Find("Texto");
    ASSERT_NE(Drawn(mark), nullptr);

    hub.flow->ShowSettings();
    ExpectReadable("settings");

    HubGamePanel& game = *hub.game;
    game.settingsPanel->SetActive(false);
    hub.board->GetObject().SetActive(true);  // the game view lies over the board
    game.gameView->SetActive(true);
    game.linkText->text = GamePresenter::AllLost;  // the longest line it says
    game.resumeButton->GetObject().SetActive(true);
    game.modeText->text = "Letras";
    hub.board->modulesItems()[0]->ShowSymbol("Z", true);  // its number moves to a corner
    ExpectReadable("game view, paused");
    ASSERT_NE(Drawn(hub.board->modulesItems()[0]->cornerLabel->GetObject()), nullptr);
    // The pause's words are whole and clear of "Terminar".
    const WidgetRenderer::DrawnText* pause = Drawn(game.linkText->GetObject());
    ASSERT_NE(pause, nullptr);
    const Rect end = ScreenRect(game.endButton->GetObject());
    const Rect meet = pause->box.Intersect(end);
    EXPECT_TRUE(meet.width <= 0 || meet.height <= 0) << "the pause line runs under Terminar";
    EXPECT_LE(pause->box.y + pause->box.height, end.y + 0.5f);

    game.gameView->SetActive(false);
    hub.board->GetObject().SetActive(false);
    game.resultsView->SetActive(true);
    ScoreboardUI& results = *game.scoreboard;
    std::vector<Secuencia> rows;
    for (int i = 0; i < 12; ++i)
        rows.emplace_back(
            1 + i % 4, i % 5 == 4 ? -1.0f : 0.3f + 0.05f * static_cast<float>(i),
            i % 5 == 4 ? Secuencia::FailReason::Disconnected : Secuencia::FailReason::None);
    results.ListarItems(rows, 42);
    ASSERT_FALSE(results.countsText->text.empty());
    struct NoSheet : ShareSheet {
        Status Share(std::span<const std::filesystem::path>) override {
            return Error{"xdg-open no pudo abrir la carpeta (código 4)"};
        }
    } sheet;
    results.shareSheet = Ref<ShareSheet>(sheet);
    results.ShareResults();
    ExpectReadable("results, shared");

    // The column headers are at least 14 px tall; the saved files' line is clear of every
    // button and inside the panel.
    const Object& panel = results.GetObject();
    for (const char* header : {"Secuencia", "Estado", "Tiempo"}) {
        const WidgetRenderer::DrawnText* drawn = Drawn(*panel.Find(header));
        ASSERT_NE(drawn, nullptr) << header;
        EXPECT_GE(drawn->box.height, 14.0f) << header;
    }
    const WidgetRenderer::DrawnText* files =
        Drawn(*results.shareStatusText->GetObject().Parent()->Find("Archivos"));
    ASSERT_NE(files, nullptr);
    EXPECT_NE(results.shareStatusText->text.find("Documentos del club"), std::string::npos);
    for (const Rect& button : ButtonRects()) {
        const Rect overlap = files->box.Intersect(button);
        EXPECT_TRUE(overlap.width == 0 || overlap.height == 0)
            << "the files' line meets a button at " << button.x << "," << button.y;
    }
    const Rect area = ScreenRect(panel);
    EXPECT_LE(files->box.y + files->box.height, area.y + area.height + 0.5f);

    static_cast<ConfirmPanel*>(
        scene().FindRoot(HubScreen::Name)->Find("Confirmar")->GetComponent<ConfirmPanel>())
        ->Ask("Los resultados no se han compartido y se perderán. ¿Volver a los ajustes?", "Volver",
              [] {});
    ExpectReadable("confirmation");
}

// A module's link as the test sets it.
struct FixedLinkPeer final : LinkPeer {
    LinkHealth health;
    int Id() const override { return 1; }
    NetAddress Address() const override { return {}; }
    bool IsConnected() const override { return true; }
    std::uint64_t Send(std::span<const std::uint8_t>) override { return 0; }
    std::optional<double> SentAt(std::uint64_t) const override { return std::nullopt; }
    int RoundTripTime() const override { return health.roundTripMs; }
    LinkHealth Health() const override { return health; }
};

// Sixteen board tiles, every other one on a slow, lossy link with the widest figures a strap
// shows: every strap is readable, keeps its figures inside itself and clear of its neighbours'.
TEST_P(HubLayoutWindowTest, SixteenBoardTilesKeepTheirLinkStrapsReadableAndApart) {
    hub.count->text = "16";
    hub.pairing->CreateModulesItems(*hub.count);
    hub.pairing->Next();
    ASSERT_EQ(hub.board->modulesItems().size(), 16u);
    FixedLinkPeer fast, slow;
    fast.health = {3, 8, 9, 1, 0};
    slow.health = {40, 120, 180, 30, 0.12};
    std::vector<Ref<LinkBadge>> badges;
    for (std::size_t p = 0; p < 16; ++p) {
        Ref<LinkBadge> badge = hub.board->modulesItems()[p]->linkBadge;
        ASSERT_TRUE(badge) << p;
        badge->Watch(Ref<LinkPeer>(p % 2 ? static_cast<LinkPeer&>(slow) : fast));
        badges.push_back(badge);
    }
    ExpectReadable("board, sixteen modules with their links");

    std::vector<Rect> texts;
    for (std::size_t p = 0; p < 16; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(badges[p]->marked(), p % 2 == 1);
        const WidgetRenderer::DrawnText* drawn = Drawn(badges[p]->label->GetObject());
        ASSERT_NE(drawn, nullptr);
        const Rect strap = ScreenRect(badges[p]->GetObject());
        EXPECT_GE(drawn->box.x, strap.x - 0.5f);
        EXPECT_LE(drawn->box.x + drawn->box.width, strap.x + strap.width + 0.5f);
        for (const Rect& other : texts) {
            const Rect overlap = drawn->box.Intersect(other);
            EXPECT_TRUE(overlap.width <= 0 || overlap.height <= 0);
        }
        texts.push_back(drawn->box);
    }
}

// An athlete's page of the history, with its trend and accuracy plots: axes, captions and the
// buttons' words as readable as everything else.
TEST_P(HubLayoutWindowTest, TheHistoryOfAnAthleteIsReadable) {
    const std::filesystem::path store = folder / "historial.sqlite3";
    std::filesystem::create_directories(folder);
    {
        auto opened = HistoryStore::Open(store.string());
        ASSERT_FALSE(opened.IsError()) << opened.GetError().message;
        for (int day = 1; day <= 6; ++day) {
            SessionRecord s;
            s.athlete = "Ana";
            s.mode = GameMode::Colores;
            s.startedAt = s.endedAt = "2026-01-0" + std::to_string(day) + "T10:00:00.000Z";
            s.layout = {{1, 100, 300}, {2, 620, 300}};
            ASSERT_FALSE((*opened)->AddSession(s).IsError());
            for (int k = 1; k <= 8; ++k) {
                TrialRecord t;
                t.sequence = k;
                t.module = 1 + k % 2;
                t.status = k % 4 ? Secuencia::FailReason::None : Secuencia::FailReason::Timeout;
                t.timeMs = k % 4 ? 380 + 10 * day + 7 * k : -1;
                t.elapsedSeconds = k;
                ASSERT_FALSE((*opened)->AddTrial(s.id, t).IsError());
            }
        }
    }
    HistoryLocation::Current().store = store.string();
    AppScreens::RegisterAll(engine.Screens());
    ASSERT_TRUE(engine.Screens().Load(HistoryScreen::Name));
    StepFrames(2);
    HistoryBrowser& browser =
        *scene().FindRoot(HistoryScreen::Name)->GetComponent<HistoryBrowser>();
    ASSERT_FALSE(browser.athleteButtons().empty());
    browser.athleteButtons().front()->OnPointerClick();
    ExpectReadable("history, one athlete");
    HistoryLocation::Current().store.clear();
}

INSTANTIATE_TEST_SUITE_P(Sizes, HubLayoutWindowTest,
                         ::testing::Values(WindowSize{450, 800}, WindowSize{1080, 1920}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace Brellix
