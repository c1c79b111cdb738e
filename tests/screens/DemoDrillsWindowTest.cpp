#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/desktop/SdlEvents.h"
#include "platform/files/ScopedEnv.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "records/DrillFacts.h"
#include "screens/HubScreen.h"
#include "sim/DemoModules.h"
#include "support/LinkSettings.h"
#include "support/NetworkTest.h"
#include "support/Pumping.h"

namespace Brellix::Testing {
namespace {

// The hub screen in a real headless window with four of the program's own demonstration modules,
// worked with clicks: each drill is started from its button, and the virtual athlete plays it to
// its end as it would in front of real modules. The four come at once (what `--simulate 4` asks
// for), or one at a time as the coach raises the count from one: either way one athlete stands in
// front of all of them.
class DemoDrillsWindowTest : public NetworkTest, public ::testing::WithParamInterface<int> {
  protected:
    std::unique_ptr<Desktop> desktop;
    // The board's picture ("Continuar") goes to a data folder of this test's own.
    std::filesystem::path dataFolder = std::filesystem::temp_directory_path() /
                                       ("brellix-demo-drills-" + std::to_string(::getpid()));
    ScopedEnv dataHome{"XDG_DATA_HOME", dataFolder.string()};
    DemoModules demo{scene(), network};
    HubScreen::Parts hub;

    void SetUp() override {
        Input::Reset();
        desktop = OpenHeadlessWindow(engine);
        ASSERT_TRUE(desktop);
        ResetLinkSettings();
        demo.asked = GetParam();
        engine.Provide<DemoModules>(demo);
        engine.Screens().Register(HubScreen::Name, [this](Scene& s) { hub = HubScreen::Make(s); });
        engine.Screens().Load(HubScreen::Name);
        StepFrames(3);
        ASSERT_TRUE(hub.server);
        ASSERT_TRUE(PumpUntil([&] { return hub.server->clients().Count() == GetParam(); }));
    }
    void TearDown() override {
        std::filesystem::remove_all(dataFolder);
        engine.Shutdown();
        desktop.reset();
        Input::Reset();
        Config::Reset();
    }
    bool PumpUntil(const std::function<bool()>& done, int steps = DefaultPumpSteps) {
        return Testing::PumpUntil([this] { Step(0.05); }, done, steps);
    }
    Object& Find(const std::string& path) {
        Object* found = scene().FindRoot(HubScreen::Name)->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    void Click(const std::string& path) { Click(Find(path)); }
    void Click(Object& object) {
        SdlEvents::PushClick(RectTransform::Of(object).WorldRect().center());
        StepFrames(3);
        StepFrames(3, 0.2);
    }
    bool Shown(const std::string& path) { return Find(path).ActiveInHierarchy(); }
    void Choose(ColorPalette& palette, std::initializer_list<int> chosen) {
        const auto& items = palette.items();
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i]->SetIsOn(false);
        for (int i : chosen)
            items[static_cast<std::size_t>(i)]->SetIsOn(true);
    }
};

TEST_P(DemoDrillsWindowTest, EveryDrillIsPlayedWithNoTimeOutOnAModuleThePlayerCanReach) {
    for (int k = 0; k < 4; ++k)
        Click("Emparejamiento/Mas");
    ASSERT_TRUE(PumpUntil([&] { return hub.server->clients().Count() == 4; }));
    ASSERT_EQ(demo.Count(), 4);
    for (int k = 0; k < 4; ++k) {
        Click("Emparejamiento/Modulos/Module Item 0" + std::to_string(k));
        ASSERT_TRUE(PumpUntil([&] { return !hub.pairing->IsPairing(); }));
    }
    ASSERT_TRUE(hub.pairing->CheckIfAllModulesActives());
    Click("Emparejamiento/Siguiente");
    Click("Tablero/Continuar");
    StepFrames(3, ScoreboardUI::CaptureDelay);
    ASSERT_TRUE(Shown("Ajustes"));

    // Four of each by count, two lighting colours (a second for the drills that need one).
    Click("Ajustes/Modos/Por cantidad");
    hub.settings->cantEncendidoField->text = "4";
    Choose(*hub.settings->colorOnPalette, {0, 1});
    Choose(*hub.settings->colorOffPalette, {0});

    for (const DrillFacts& drill : DrillCatalog::All()) {
        if (drill.coachLit)
            continue;  // the coach lights each target: nothing plays it by itself
        const GameMode mode = drill.mode;
        SCOPED_TRACE(std::string(drill.title));
        Click(hub.game->StartButton(mode)->GetObject());
        GameManager* game = hub.game->game();
        ASSERT_NE(game, nullptr) << hub.game->errorText->text;
        ASSERT_TRUE(PumpUntil([&] { return !game->running(); }, 20000)) << "the game never ended";
        ASSERT_TRUE(Shown("Resultados del juego"));
        ASSERT_FALSE(game->secuencias().empty());
        int correct = 0;
        for (const Secuencia& s : game->secuencias()) {
            EXPECT_NE(s.failReason, Secuencia::FailReason::Timeout) << "module " << s.nro;
            EXPECT_NE(s.failReason, Secuencia::FailReason::FailTouch) << "module " << s.nro;
            // A no-go light left alone is played right too: four Ir / No ir lightings may all be
            // no-go ones, as the draw is not seeded here.
            correct += s.failReason == Secuencia::FailReason::None ||
                       s.failReason == Secuencia::FailReason::Withheld;
        }
        EXPECT_GT(correct, 0);
        StepFrames(3, 0.2);  // a coach reads the results before the next click
        Click("Resultados del juego/Ajustes");
        // No history here and nothing shared: the results would be lost, so it asks.
        ASSERT_TRUE(Shown("Confirmar"));
        Click("Confirmar/Caja/Aceptar");
        ASSERT_TRUE(Shown("Ajustes"));
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, DemoDrillsWindowTest, ::testing::Values(4, 1),
                         [](const auto& info) {
                             return info.param == 4 ? std::string("AllAtOnce")
                                                    : std::string("OneAtATime");
                         });

}  // namespace
}  // namespace Brellix::Testing
