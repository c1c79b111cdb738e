#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/Config.h"
#include "link/UDPServer.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "setup/PairingModules.h"
#include "setup/SetupFixture.h"
#include "sim/VirtualModules.h"
#include "support/BareModule.h"
#include "support/Pumping.h"

namespace Brellix::Testing {
namespace {

constexpr std::uint64_t kAsk1 = 0x13, kAsk2 = 0x23, kStop = 0x03;  // Pairing words

// The hub with its pairing screen and layout board, its link on the in-memory network.
class PairingModulesTest : public SetupTest {
  protected:
    void SetUp() override {
        SetupTest::SetUp();
        Config::Reset();
        port = Config::AppPort();
        server = &scene().CreateRoot("Hub").AddComponent<UDPServer>();

        Object& canvas = MakeCanvas();
        board = &AddBoard(canvas);
        board->GetObject().SetActive(false);

        auto screen = Object::Make("Pairing");
        pairing = &screen->AddComponent<PairingModules>();
        pairing->sandboxModules = *board;
        pairing->moduleItemTemplate = TileTemplate();
        pairing->moduleContent = screen->AddChild("Content");
        pairing->errorText = screen->AddChild("Error").AddComponent<Text>();
        Object& loading = screen->AddChild("Loading");
        loading.AddComponent<Image>();
        loading.SetActive(false);
        pairing->panelLoading = loading;
        Button& next = screen->AddChild("Next").AddComponent<Button>();
        next.interactable = false;
        next.onClick.AddListener(*pairing, [this] { pairing->Next(); });
        pairing->nextButton = next;
        count = &screen->AddChild("Count").AddComponent<InputField>();

        canvas.AddChild(std::move(screen));
        Step();
    }
    void TearDown() override {
        Config::Reset();
        SetupTest::TearDown();
    }

    void Type(const std::string& text) {
        count->text = text;
        pairing->CreateModulesItems(*count);
    }
    ModuleItem& tile(int p) const { return *pairing->modulesItems().at(p); }
    std::string error() const { return pairing->errorText->text; }
    bool loading() const { return pairing->panelLoading->activeSelf(); }
    bool nextUsable() const { return pairing->nextButton->interactable; }
    void Tap(int p) {
        PressOn(tile(p));
        Step(0);
    }

    // One round: module polls (the virtual modules' own clock moving 10 ms), then a hub frame
    // with the hub's clock standing still.
    void Round() {
        if (virtualModules)
            virtualModules->Pump(moduleClock += 0.01);
        Step(0);
    }
    // The modules are polled before every frame, as hardware runs whatever the test does.
    void BeforeFrame() override { PumpAll(modules); }
    // Rounds until `done`, at most `rounds` of them.
    bool PumpUntil(const std::function<bool()>& done, int rounds = 3000) {
        return Testing::PumpUntil([this] { Round(); }, done, rounds);
    }
    // Rounds until nothing is in flight any more.
    void Settle() {
        PumpUntilQuiet([this] { Round(); }, [this] { return network.InFlight() > 0; });
    }

    // Pairs tiles 1..n with the modules at their positions, each answering its request.
    void PairFirstTiles(int n) {
        for (int p = 0; p < n; ++p) {
            Tap(p);
            ASSERT_TRUE(PumpUntil([&] { return !atPosition[p]->Received().empty(); }));
            atPosition[p]->Reply(NetCode::Pairing);
            ASSERT_TRUE(PumpUntil([&] { return tile(p).isOn(); }));
        }
    }
    // Connects n test modules; atPosition[k] is the one the hub numbers k + 1.
    void ConnectTestModules(int n) {
        ASSERT_TRUE(StartBareModules(modules, n, port, network, clock));
        ASSERT_TRUE(PumpUntil([&] { return AllConnected(*server, modules, n); }));
        atPosition = InHubOrder(*server, modules);
        ASSERT_EQ(atPosition.size(), static_cast<std::size_t>(n));
    }

    int port = 0;
    UDPServer* server = nullptr;
    SandboxModules* board = nullptr;
    PairingModules* pairing = nullptr;
    InputField* count = nullptr;
    BareModules modules;
    std::vector<BareModule*> atPosition;
    std::unique_ptr<VirtualModules> virtualModules;
    double moduleClock = 0;
};

TEST_F(PairingModulesTest, TypedCountsAddAndRemoveTilesAtTheEnd) {
    Type("3");
    ASSERT_EQ(pairing->modulesItems().size(), 3u);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(tile(p).GetObject().name(), "Module Item 0" + std::to_string(p));
        EXPECT_EQ(tile(p).idLabel->text, std::to_string(p + 1));
        EXPECT_FALSE(tile(p).isOn());
        EXPECT_EQ(&pairing->moduleContent->Child(p), &tile(p).GetObject());
    }
    EXPECT_FALSE(nextUsable());

    tile(0).SetIsOn(true);
    tile(1).SetIsOn(true);
    Type("5");
    ASSERT_EQ(pairing->modulesItems().size(), 5u);
    EXPECT_TRUE(tile(0).isOn() && tile(1).isOn());
    EXPECT_FALSE(tile(3).isOn() || tile(4).isOn());
    EXPECT_EQ(tile(4).GetObject().name(), "Module Item 04");
    EXPECT_FALSE(nextUsable());

    Ref<ModuleItem> third = &tile(2), fifth = &tile(4);
    Type("2");
    EXPECT_EQ(pairing->modulesItems().size(), 2u);
    EXPECT_EQ(pairing->moduleContent->ChildCount(), 2u);
    EXPECT_FALSE(third || fifth);
    EXPECT_TRUE(tile(0).isOn() && tile(1).isOn());
    EXPECT_TRUE(nextUsable()) << "every tile left is paired";
}

TEST_F(PairingModulesTest, TextThatIsNotACountChangesNothing) {
    Type("abc");
    EXPECT_TRUE(pairing->modulesItems().empty());
    EXPECT_FALSE(nextUsable()) << "left as the screen set it";

    Type("2");
    tile(0).SetIsOn(true);
    tile(1).SetIsOn(true);
    Type("2");
    ASSERT_TRUE(nextUsable());
    Ref<ModuleItem> first = &tile(0);
    for (const char* text : {"0", "-2", "abc", "", "1.5", "2x"}) {
        Type(text);
        EXPECT_EQ(pairing->modulesItems().size(), 2u) << '"' << text << '"';
        EXPECT_TRUE(pairing->modulesItems()[0] == first);
        EXPECT_TRUE(nextUsable());
    }
}

TEST_F(PairingModulesTest, ACountBeyondTheBoardMakesOnlyTheTilesItHolds) {
    for (const char* text : {"100000", "99999999999999999999"}) {
        Type(text);
        EXPECT_EQ(pairing->modulesItems().size(), static_cast<std::size_t>(board->maxModules))
            << text;
        EXPECT_EQ(tile(15).GetObject().name(), "Module Item 15");
        EXPECT_EQ(count->text, std::to_string(board->maxModules)) << "the field shows what is used";
    }
}

TEST_F(PairingModulesTest, PairsVirtualModulesAndMovesOnToTheBoard) {
    VirtualModules::Options options;
    options.count = 2;
    options.hub = *NetAddress::Parse("127.0.0.1", port);
    options.key = Config::KeyConnection();
    options.seed = 7;
    virtualModules = std::make_unique<VirtualModules>(network, options);
    ASSERT_TRUE(virtualModules->Start());
    ASSERT_TRUE(PumpUntil(
        [&] { return virtualModules->ConnectedCount() == 2 && server->clients().Count() == 2; }));
    // The virtual module the hub numbers k + 1.
    auto numbered = [&](int k) -> VirtualModule& {
        int peerPort = server->clients().At(k)->peer->Address().port;
        for (auto& m : virtualModules->Modules()) {
            if (m->LocalPort() == peerPort)
                return *m;
        }
        throw std::runtime_error("no such module");
    };

    Type("2");
    Tap(1);
    EXPECT_TRUE(loading());
    ASSERT_TRUE(PumpUntil([&] { return tile(1).isOn(); }));
    EXPECT_EQ(numbered(1).PairingNumber(), 2) << "module 2 shows its number";
    EXPECT_EQ(numbered(0).PairingNumber(), 0) << "module 1 was not asked";
    EXPECT_FALSE(loading());
    EXPECT_EQ(error(), "");
    EXPECT_FALSE(nextUsable());

    Tap(0);
    ASSERT_TRUE(PumpUntil([&] { return tile(0).isOn(); }));
    EXPECT_EQ(numbered(0).PairingNumber(), 1);
    EXPECT_TRUE(nextUsable());

    Step(Config::timeOutPairing + 1);
    EXPECT_TRUE(tile(0).isOn() && tile(1).isOn()) << "the time-outs were cancelled";
    EXPECT_EQ(error(), "");

    pairing->nextButton->OnPointerClick();
    Step(0);
    EXPECT_TRUE(board->GetObject().activeSelf());
    EXPECT_FALSE(pairing->GetObject().activeSelf());
    EXPECT_EQ(board->cantModules(), 2);
    EXPECT_EQ(board->modulesItems().size(), 2u);
}

TEST_F(PairingModulesTest, TheAskedModuleAloneGetsItsNumberAndItsReplyPairsTheTile) {
    ConnectTestModules(2);
    Type("2");

    atPosition[1]->Reply(NetCode::Pairing);  // nothing under way: ignored
    Settle();
    EXPECT_FALSE(tile(1).isOn());

    Tap(1);
    EXPECT_TRUE(pairing->IsPairing());
    EXPECT_TRUE(loading());
    ASSERT_TRUE(PumpUntil([&] { return !atPosition[1]->Received().empty(); }));
    EXPECT_EQ(atPosition[1]->Received(), (std::vector<std::uint64_t>{kAsk2}));

    atPosition[1]->Reply(NetCode::Pairing, 0);
    ASSERT_TRUE(PumpUntil([&] { return tile(1).isOn(); }));
    EXPECT_FALSE(pairing->IsPairing());
    EXPECT_FALSE(loading());

    Step(Config::timeOutPairing + 1);
    Settle();
    EXPECT_TRUE(tile(1).isOn());
    EXPECT_EQ(error(), "");
    EXPECT_EQ(atPosition[1]->Received(), (std::vector<std::uint64_t>{kAsk2}));
    EXPECT_TRUE(atPosition[0]->Received().empty());
}

TEST_F(PairingModulesTest, AnEndedPairingLeavesNoTimeOutForTheNextOne) {
    ConnectTestModules(2);
    Type("2");
    Tap(0);
    atPosition[0]->Reply(NetCode::Pairing);
    ASSERT_TRUE(PumpUntil([&] { return tile(0).isOn(); }));

    Step(1.0);
    Tap(1);
    Step(Config::timeOutPairing - 0.5);  // past the first pairing's deadline
    EXPECT_TRUE(pairing->IsPairing()) << "the second pairing gets its full time";
    EXPECT_EQ(error(), "");
    Step(1.0);
    EXPECT_EQ(error(), "Termino el tiempo de espera para emparejar el modulo");
}

TEST_F(PairingModulesTest, NoReplyWithinTheTimeOutEndsThePairing) {
    ConnectTestModules(1);
    Type("1");
    tile(0).SetIsOn(true);  // paired before: a failed retry turns it off
    Type("1");
    ASSERT_TRUE(nextUsable());
    Tap(0);
    ASSERT_TRUE(PumpUntil([&] { return !atPosition[0]->Received().empty(); }));

    Step(Config::timeOutPairing - 0.1);
    EXPECT_TRUE(pairing->IsPairing());
    EXPECT_TRUE(loading());
    EXPECT_EQ(error(), "");

    Step(0.2);
    EXPECT_FALSE(pairing->IsPairing());
    EXPECT_FALSE(loading());
    EXPECT_FALSE(tile(0).isOn());
    EXPECT_FALSE(nextUsable());
    EXPECT_EQ(error(), "Termino el tiempo de espera para emparejar el modulo");
    ASSERT_TRUE(PumpUntil([&] { return atPosition[0]->Received().size() == 2; }));
    EXPECT_EQ(atPosition[0]->Received(), (std::vector<std::uint64_t>{kAsk1, kStop}));

    // A reply after the time-out changes nothing.
    atPosition[0]->Reply(NetCode::Pairing);
    Settle();
    EXPECT_FALSE(tile(0).isOn());
    EXPECT_EQ(error(), "Termino el tiempo de espera para emparejar el modulo");
    EXPECT_EQ(atPosition[0]->Received().size(), 2u);
}

TEST_F(PairingModulesTest, AModuleThatDropsOutMidPairingStillTimesOut) {
    ConnectTestModules(1);
    Type("1");
    Tap(0);
    ASSERT_TRUE(PumpUntil([&] { return !atPosition[0]->Received().empty(); }));
    atPosition.clear();
    modules.clear();  // the module goes away
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 0; }));
    EXPECT_TRUE(pairing->IsPairing());

    Step(Config::timeOutPairing + 0.1);
    EXPECT_FALSE(pairing->IsPairing());
    EXPECT_FALSE(loading());
    EXPECT_FALSE(tile(0).isOn());
    EXPECT_EQ(error(), "Termino el tiempo de espera para emparejar el modulo");
}

TEST_F(PairingModulesTest, AReplyFromAnotherModuleIsRefused) {
    ConnectTestModules(2);
    Type("2");
    Tap(0);
    ASSERT_TRUE(PumpUntil([&] { return !atPosition[0]->Received().empty(); }));

    atPosition[1]->Reply(NetCode::Pairing);
    ASSERT_TRUE(PumpUntil([&] { return !pairing->IsPairing(); }));
    EXPECT_FALSE(tile(0).isOn());
    EXPECT_FALSE(loading());
    EXPECT_EQ(error(), "El modulo no corresponde con el que se trataba de emparejar");
    ASSERT_TRUE(PumpUntil([&] { return !atPosition[1]->Received().empty(); }));

    Step(Config::timeOutPairing + 1);
    Settle();
    EXPECT_EQ(atPosition[1]->Received(), (std::vector<std::uint64_t>{kStop}))
        << "the module that answered is told to stop";
    EXPECT_EQ(atPosition[0]->Received(), (std::vector<std::uint64_t>{kAsk1}))
        << "the asked module is not told, and no time-out follows";
}

// A module that restarts comes back from a new port. Its tile, tapped again, asks the first
// module no tile has and takes that module's address; a module another tile has is never asked.
TEST_F(PairingModulesTest, ATileWhoseModuleCameBackFromANewAddressIsPairedAgain) {
    ConnectTestModules(2);
    Type("2");
    ASSERT_NO_FATAL_FAILURE(PairFirstTiles(2));
    BareModule& first = *atPosition[0];
    BareModule& second = *atPosition[1];
    const NetAddress before = *tile(0).module;
    const NetAddress kept = *tile(1).module;

    first.Endpoint().Stop();
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 1; }));
    Tap(0);
    EXPECT_EQ(error(), "No se puede emparejar por falta de modulos")
        << "the only module left belongs to tile 2";
    Settle();
    EXPECT_EQ(second.Received(), (std::vector<std::uint64_t>{kAsk2}));

    const std::size_t heard = first.Received().size();
    ASSERT_TRUE(first.Start(port));
    ASSERT_TRUE(PumpUntil([&] { return server->clients().Count() == 2; }));
    ASSERT_NE(first.LocalPort(), before.port);
    Tap(0);
    ASSERT_TRUE(PumpUntil([&] { return first.Received().size() > heard; }));
    EXPECT_EQ(first.Received().back(), kAsk1);
    first.Reply(NetCode::Pairing);
    ASSERT_TRUE(PumpUntil([&] { return !pairing->IsPairing(); }));
    EXPECT_TRUE(tile(0).isOn());
    ASSERT_TRUE(tile(0).module);
    EXPECT_EQ(tile(0).module->port, first.LocalPort()) << "the tile keeps the new address";
    EXPECT_EQ(tile(1).module, kept);
    EXPECT_EQ(second.Received(), (std::vector<std::uint64_t>{kAsk2}));

    ASSERT_TRUE(nextUsable());
    pairing->Next();
    EXPECT_EQ(board->modulesItems().at(0)->module, tile(0).module)
        << "the board's tile takes it too";
}

// A lower count drops the last tiles: their modules are told pairing is over (they hold no number
// and are not part of the game), a module being asked by a dropped tile too, and that pairing
// ends. The tiles that stay and their modules hear nothing.
TEST_F(PairingModulesTest, ATileDroppedByALowerCountReleasesItsModule) {
    constexpr std::uint64_t kAsk3 = 0x33;
    ConnectTestModules(3);
    Type("4");
    ASSERT_NO_FATAL_FAILURE(PairFirstTiles(2));
    Tap(2);  // asking the third module when the count drops
    ASSERT_TRUE(PumpUntil([&] { return !atPosition[2]->Received().empty(); }));

    Type("1");
    EXPECT_FALSE(pairing->IsPairing()) << "the dropped tile's pairing ended";
    EXPECT_FALSE(loading());
    ASSERT_TRUE(PumpUntil([&] { return atPosition[2]->Received().size() == 2; }));
    Step(Config::timeOutPairing + 1);
    Settle();
    EXPECT_EQ(error(), "") << "no time-out follows";
    EXPECT_EQ(atPosition[0]->Received(), (std::vector<std::uint64_t>{kAsk1}));
    EXPECT_EQ(atPosition[1]->Received(), (std::vector<std::uint64_t>{kAsk2, kStop}));
    EXPECT_EQ(atPosition[2]->Received(), (std::vector<std::uint64_t>{kAsk3, kStop}));

    atPosition[2]->Reply(NetCode::Pairing);  // too late: nothing is under way
    Settle();
    EXPECT_TRUE(tile(0).isOn());
    EXPECT_EQ(pairing->modulesItems().size(), 1u);
    EXPECT_TRUE(nextUsable());
}

TEST_F(PairingModulesTest, TooFewModulesSendsNothing) {
    ConnectTestModules(2);
    Type("3");
    Tap(2);
    EXPECT_EQ(error(), "No se puede emparejar por falta de modulos");
    EXPECT_FALSE(pairing->IsPairing());
    EXPECT_FALSE(loading());
    EXPECT_FALSE(tile(2).isOn());
    Settle();
    EXPECT_TRUE(atPosition[0]->Received().empty());
    EXPECT_TRUE(atPosition[1]->Received().empty());
}

TEST_F(PairingModulesTest, TheErrorLineEmptiesAfterTheLastError) {
    Type("1");  // no module connected: every tap is an error
    Tap(0);
    ASSERT_EQ(error(), "No se puede emparejar por falta de modulos");
    Step(2.0);
    Tap(0);
    Step(2.0);
    EXPECT_EQ(error(), "No se puede emparejar por falta de modulos")
        << "the second error restarted the delay";
    Step(0.9);
    EXPECT_NE(error(), "");
    Step(0.2);
    EXPECT_EQ(error(), "");
}

TEST_F(PairingModulesTest, TheErrorDelayIsScreenData) {
    pairing->timeOutErrorLog = 1.0f;
    Type("1");
    Tap(0);
    Step(0.9);
    EXPECT_NE(error(), "");
    Step(0.2);
    EXPECT_EQ(error(), "");
}

}  // namespace
}  // namespace Brellix::Testing
