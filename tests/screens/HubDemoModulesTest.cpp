#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "link/Config.h"
#include "link/LinkMessage.h"
#include "platform/files/ScopedEnv.h"
#include "platform/files/TempFolder.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Toggle.h"
#include "screens/AppScreens.h"
#include "screens/HubScreen.h"
#include "setup/SetupFixture.h"
#include "sim/DemoModules.h"
#include "support/BareModule.h"
#include "support/LinkSettings.h"
#include "support/Pumping.h"

namespace Brellix::Testing {
namespace {

// The hub screen as the application opens it, with its demonstration modules on the in-memory
// network and outside modules that answer only when told.
class HubDemoModulesTest : public SetupTest {
  protected:
    ScopedTempDir config;
    ScopedEnv configHome{"XDG_CONFIG_HOME", config.path().string()};
    DemoModules demo{scene(), network};

    void SetUp() override {
        SetupTest::SetUp();
        ResetLinkSettings();
        engine.Provide<DemoModules>(demo);
        AppScreens::RegisterAll(engine.Screens());
    }
    void TearDown() override {
        Config::Reset();
        SetupTest::TearDown();
    }
    void OpenHub() {
        engine.Screens().Load(HubScreen::Name);
        Step();
        Object* canvas = scene().FindRoot(HubScreen::Name);
        ASSERT_NE(canvas, nullptr);
        server = scene().FindRoot(HubScreen::ConnectionName)->GetComponent<UDPServer>();
        pairing = canvas->GetComponentInChildren<PairingModules>();
        choice = canvas->Find("Emparejamiento/Demostracion")->GetComponent<Toggle>();
        count = canvas->Find("Emparejamiento/Cantidad")->GetComponent<InputField>();
        ASSERT_TRUE(server && pairing && choice && count);
        Step();  // the panels start
    }
    void BeforeFrame() override { PumpAll(outside); }
    bool PumpUntil(const std::function<bool()>& done) {
        return Testing::PumpUntil([this] { Step(); }, done, 3000);
    }
    void Click(Selectable& widget) {
        Ref<Selectable> target = widget;
        engine.Post([target] {
            if (target)
                target->OnPointerClick();
        });
        Step();
    }
    // Taps tile k and waits for its pairing to end; the outside module it asked answers.
    void PairTile(int k) {
        PressOn(*pairing->modulesItems().at(k));
        Step();
        ASSERT_TRUE(pairing->IsPairing());
        BareModule* asked = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            for (const auto& module : outside)
                if (!module->Received().empty() &&
                    module->Received().back() ==
                        LinkMessage::Pack(NetCode::Pairing, static_cast<std::uint64_t>(k + 1)))
                    asked = module.get();
            return asked != nullptr;
        }));
        asked->Reply(NetCode::Pairing);
        ASSERT_TRUE(PumpUntil([&] { return !pairing->IsPairing(); }));
    }
    int OutsidePort(int k) const { return outside.at(k)->LocalPort(); }

    Ref<UDPServer> server;
    Ref<PairingModules> pairing;
    Ref<Toggle> choice;
    Ref<InputField> count;
    BareModules outside;
};

TEST_F(HubDemoModulesTest, NoVirtualModuleJoinsUnlessAskedAndTheRememberedChoiceBringsThem) {
    OpenHub();
    StepFrames(300);
    EXPECT_EQ(demo.Count(), 0);
    EXPECT_EQ(server->clients().Count(), 0);
    EXPECT_FALSE(choice->isOn());

    // Switched on: four join, and the choice is kept for the next run.
    Click(*choice);
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 4; }));
    EXPECT_EQ(PreferenceStore().GetInt(HubDemoChoice::PreferenceKey), 4);

    // Off: they leave, and the next run starts with none.
    Click(*choice);
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 0; }));
    EXPECT_EQ(PreferenceStore().GetInt(HubDemoChoice::PreferenceKey), 0);

    ASSERT_TRUE(PreferenceStore().SetInt(HubDemoChoice::PreferenceKey, 3));
    engine.Screens().Load("Brellix");
    Step();
    OpenHub();
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 3; }));
    EXPECT_TRUE(choice->isOn());

    // Leaving the hub by the back key takes them away with it; the choice stays for its next
    // opening.
    Input::KeyPressed(KeyCode::Escape);
    Step();
    Input::KeyReleased(KeyCode::Escape);
    Step();
    ASSERT_EQ(engine.Screens().CurrentName(), AppScreens::StartScreenName);
    EXPECT_EQ(demo.Count(), 0);
    EXPECT_EQ(PreferenceStore().GetInt(HubDemoChoice::PreferenceKey), 3);
    OpenHub();
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 3; }));

    // A run's --simulate 0 keeps them away, whatever was remembered.
    demo.StopAll();
    demo.asked = 0;
    engine.Screens().Load("Brellix");
    Step();
    OpenHub();
    StepFrames(300);
    EXPECT_EQ(demo.Count(), 0);
    EXPECT_FALSE(choice->isOn());
}

TEST_F(HubDemoModulesTest, PairingTakesRealModulesBeforeVirtualOnesAndMarksTheVirtualTile) {
    OpenHub();
    Click(*choice);
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 4; }));
    // Two outside modules come after the virtual ones: last in the hub's table.
    ASSERT_TRUE(StartBareModules(outside, 2, Config::AppPort(), network, clock));
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 6; }));

    count->EndEdit("3");
    Step();
    ASSERT_EQ(pairing->modulesItems().size(), 3u);
    PairTile(0);
    PairTile(1);
    // The third has only virtual modules left; one answers by itself.
    PressOn(*pairing->modulesItems().at(2));
    Step();
    ASSERT_TRUE(PumpUntil([&] { return !pairing->IsPairing(); }));

    const auto& tiles = pairing->modulesItems();
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(tiles[k]->isOn() && tiles[k]->module) << k;
    EXPECT_EQ(tiles[0]->module->port, OutsidePort(0));
    EXPECT_EQ(tiles[1]->module->port, OutsidePort(1));
    EXPECT_FALSE(tiles[0]->isVirtual());
    EXPECT_FALSE(tiles[1]->isVirtual());
    EXPECT_TRUE(demo.IsVirtual(*tiles[2]->module));
    EXPECT_TRUE(tiles[2]->isVirtual());
    EXPECT_TRUE(tiles[2]->virtualMark->ActiveInHierarchy());
    EXPECT_FALSE(tiles[0]->virtualMark->ActiveInHierarchy());

    // The board's tiles stand for the same modules and say the same.
    pairing->Next();
    Step();
    const SandboxModules* board =
        scene().FindRoot(HubScreen::Name)->GetComponentInChildren<SandboxModules>();
    ASSERT_EQ(board->modulesItems().size(), 3u);
    EXPECT_FALSE(board->modulesItems()[0]->isVirtual());
    EXPECT_TRUE(board->modulesItems()[2]->isVirtual());
    EXPECT_TRUE(board->modulesItems()[2]->virtualMark->ActiveInHierarchy());
}

}  // namespace
}  // namespace Brellix::Testing
