#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/SdlKeyboard.h"
#include "platform/files/ScopedEnv.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "screens/ConfirmPanel.h"
#include "screens/HubFlow.h"
#include "screens/HubScreen.h"
#include "support/BareModule.h"
#include "support/LinkSettings.h"
#include "support/NetworkTest.h"
#include "support/Pumping.h"

namespace Brellix {

// The hub screen in a real headless window at the reference size, worked only through SDL
// events (clicks, keys, typed text) as a coach's mouse and keyboard would, against two bare
// modules on the in-memory network that answer when the test says so. The game clock is the manual
// one.
class HubWindowFixture : public Testing::NetworkTest {
  protected:
    std::unique_ptr<Desktop> desktop;
    HubScreen::Parts hub;
    Testing::BareModules modules;  // in the hub's order
    int moduleCount = 2;
    std::filesystem::path picture = std::filesystem::temp_directory_path() /
                                    ("brellix-hub-window-" + std::to_string(::getpid()) + ".png");
    // The board's picture ("Continuar") goes to a data folder of this test's own, never the
    // home's, which other tests share.
    std::filesystem::path dataFolder =
        std::filesystem::temp_directory_path() / ("brellix-hub-data-" + std::to_string(::getpid()));
    Testing::ScopedEnv dataHome{"XDG_DATA_HOME", dataFolder.string()};

    void SetUp() override {
        Input::Reset();
        desktop = Testing::OpenHeadlessWindow(engine);
        ASSERT_TRUE(desktop);
        Testing::ResetLinkSettings();
        const int port = Config::AppPort();
        hub = MakeScreen();
        StepFrames(2);
        for (int k = 0; k < moduleCount; ++k) {  // one at a time: the hub numbers them in order
            modules.push_back(std::make_unique<Testing::BareModule>(network, clock));
            ASSERT_TRUE(modules.back()->Start(port));
            ASSERT_TRUE(PumpUntil([&] { return hub.server->clients().Count() == k + 1; }));
        }
    }
    void TearDown() override {
        std::filesystem::remove(picture);
        std::filesystem::remove_all(dataFolder);
        engine.Shutdown();
        desktop.reset();
        Input::Reset();
        Config::Reset();
    }

    virtual HubScreen::Parts MakeScreen() { return HubScreen::Make(scene()); }
    // The modules run beside the hub, as hardware does, through every frame.
    void BeforeFrame() override { Testing::PumpAll(modules); }
    bool PumpUntil(const std::function<bool()>& done) {
        return Testing::PumpUntil([this] { Step(0); }, done);
    }
    Object& Find(const std::string& path) {
        Object* found = scene().FindRoot(HubScreen::Name)->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    Vector2 Centre(const std::string& path) {
        return RectTransform::Of(Find(path)).WorldRect().center();
    }
    // A click, then a person's pause before the next (longer than a double click's).
    void Click(const std::string& path) {
        SdlEvents::PushClick(Centre(path));
        StepFrames(3);
        StepFrames(3, 0.2);
    }
    // Two clicks on one spot a tenth of a second apart.
    void DoubleClick(const std::string& path) {
        const Vector2 at = Centre(path);
        SdlEvents::PushClick(at);
        StepFrames(6);
        SdlEvents::PushClick(at);
        StepFrames(6);
        StepFrames(3, 0.2);
    }
    void Key(SDL_Keycode key, SDL_Scancode code) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            Testing::PushKeyEvent(type, key, code);
            Step();
        }
    }
    // Clicks a field, empties it with the keyboard, types `text` and leaves it with Return.
    void TypeInto(const std::string& path, const char* text) {
        Click(path);
        for (int i = 0; i < 4; ++i)
            Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        Testing::PushText(text);
        StepFrames(2);
        Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
        StepFrames(2);
    }
    bool Shown(const std::string& path) { return Find(path).ActiveInHierarchy(); }
    std::string GameError() { return hub.game->errorText->text; }

    // The frame drawn next, as the window shows it.
    Testing::Png Picture() {
        desktop->capture().Request(picture);
        Step(0);
        return Testing::ReadPng(picture);
    }
    // The text of `object` as the last frame drew it; none when it was not drawn.
    std::optional<std::string> DrawnText(const Object& object) const {
        for (const auto& drawn : desktop->DrawnTexts()) {
            if (drawn.object.Get() == &object)
                return object.GetComponent<Text>()->text;
        }
        return std::nullopt;
    }
    // Pairs every module, moves on to the board and from there to the settings.
    void PairAllAndShowSettings() {
        for (int k = 0; k < moduleCount; ++k)
            Click("Emparejamiento/Mas");
        for (int k = 0; k < moduleCount; ++k)
            Pair(k);
        Click("Emparejamiento/Siguiente");
        Click("Tablero/Continuar");
        StepFrames(3, ScoreboardUI::CaptureDelay);
        ASSERT_TRUE(Shown("Ajustes"));
    }

    // Module k answers the pairing request it holds.
    void Pair(int k) {
        Click("Emparejamiento/Modulos/Module Item " + std::string("0") + std::to_string(k));
        Testing::BareModule& module = *modules[static_cast<std::size_t>(k)];
        ASSERT_TRUE(PumpUntil([&] { return !module.Received().empty(); }));
        module.Reply(NetCode::Pairing);
        ASSERT_TRUE(PumpUntil([&] { return !hub.pairing->IsPairing(); }));
        StepFrames(3, 0.2);
    }
    // The lit target's module touches it.
    void TouchTarget() {
        GameManager* game = hub.game->game();
        ASSERT_TRUE(game && game->indexPending() >= 1);
        const std::size_t before = game->secuencias().size();
        modules[static_cast<std::size_t>(game->indexPending() - 1)]->Reply(NetCode::ColorGame);
        ASSERT_TRUE(PumpUntil([&] { return game->secuencias().size() > before; }));
    }
};

}  // namespace Brellix
