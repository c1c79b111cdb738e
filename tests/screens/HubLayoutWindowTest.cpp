#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/Desktop.h"
#include "platform/engine/EngineFixture.h"
#include "platform/files/ScopedEnv.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTree.h"
#include "screens/ConfirmPanel.h"
#include "screens/HubScreen.h"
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
    game.gameView->SetActive(true);
    game.linkText->text = "Módulos 2, 3 y 4 desconectados";
    game.resumeButton->GetObject().SetActive(true);
    game.modeText->text = "Números";
    ExpectReadable("game view, paused");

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

INSTANTIATE_TEST_SUITE_P(Sizes, HubLayoutWindowTest,
                         ::testing::Values(WindowSize{450, 800}, WindowSize{1080, 1920}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace Brellix
