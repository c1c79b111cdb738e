#include "screens/HubScreen.h"

#include "platform/engine/Scene.h"
#include "platform/ui/UiFactory.h"
#include "screens/AppLook.h"
#include "screens/CoachPanel.h"
#include "screens/ConfirmPanel.h"
#include "screens/HubBoardMemory.h"
#include "screens/HubBoardPanel.h"
#include "screens/HubPairingPanel.h"
#include "screens/HubSettingsPanel.h"
#include "services/UIUtils.h"

namespace Brellix {

namespace {

// In the top left corner of the panel's band, as on the drill screens.
void AddBackButton(Object& panel, HubFlow& flow) {
    Button& back =
        UiFactory::MakeButton(panel, "Volver", HubScreen::BackRect, "Volver", AppLook::Muted);
    back.onClick.AddListener(flow, [&flow] { flow.Back(); });
}

}  // namespace

HubScreen::Parts HubScreen::MakeRemembering(Scene& scene) {
    Parts parts = Make(scene);
    if (SettingModules* settings = parts.settings.Get())
        settings->preferences.emplace();
    if (HubDemoChoice* demo = parts.demo.Get())
        demo->preferences.emplace();
    SandboxModules* board = parts.board.Get();
    Object* canvas = scene.FindRoot(Name);
    if (!board || !canvas)
        return parts;
    HubBoardMemory& memory = HubBoardMemory::Attach(*canvas, *board, PreferenceStore());
    // The count the coach paired last time is offered again, its tiles ready to pair.
    if (std::optional<int> count = memory.RememberedCount();
        count && parts.count && parts.pairing) {
        parts.count->text = std::to_string(*count);
        parts.pairing->CreateModulesItems(*parts.count);
        if (HubDemoChoice* demo = parts.demo.Get())
            demo->OnTileCount(static_cast<int>(parts.pairing->modulesItems().size()));
    }
    return parts;
}

HubScreen::Parts HubScreen::Make(Scene& scene) {
    Parts parts;
    // The link lives on a root of its own: it survives screen changes until the back key closes
    // it, and a duplicate destroys its own object, which must not take the panels with it.
    parts.server = scene.CreateRoot(ConnectionName).AddComponent<UDPServer>();

    auto canvas = UiFactory::MakeCanvas(Name);
    UIUtils& navigation = canvas->AddComponent<UIUtils>();
    HubFlow& flow = canvas->AddComponent<HubFlow>();

    // Later children are drawn on top; only one panel is shown at a time.
    HubBoardPanel::Parts board = HubBoardPanel::Build(*canvas);
    HubPairingPanel::Parts pairing = HubPairingPanel::Build(*canvas, board.board);
    HubSettingsPanel::Parts settings = HubSettingsPanel::Build(*canvas);
    // The game panel follows the settings, shown from the settings panel's start controls.
    HubGamePanel& game =
        HubGamePanel::Build(*canvas, {board.panel, board.board, settings.panel, settings.settings});
    PodService& pods = canvas->AddComponent<PodService>();
    HubPhonePanel::Parts phones = HubPhonePanel::Build(*canvas, pairing.pairing.GetObject(), pods);
    CoachPanel::Parts coach = CoachPanel::Build(*canvas,
                                                {flow, game, settings.panel, settings.settings,
                                                 board.board, settings.byTime, settings.byCount},
                                                pods);

    // Over everything, the question asked before something is lost.
    ConfirmPanel& confirm = ConfirmPanel::Build(*canvas);

    flow.pairing = pairing.pairing;
    flow.boardPanel = board.panel;
    flow.settingsPanel = settings.panel;
    flow.game = game;
    flow.scoreboard = game.scoreboard;
    flow.confirm = confirm;
    if (HubPhonePanel* over = phones.panel.Get())
        flow.overPanels.emplace_back(over->GetObject());
    if (CoachPanel* over = coach.panel.Get())
        flow.overPanels.emplace_back(over->GetObject());
    game.confirm = confirm;
    for (Object* panel : {&pairing.pairing.GetObject(), &board.panel, &settings.panel,
                          game.gameView.Get(), game.resultsView.Get()})
        AddBackButton(*panel, flow);
    // The live link: a second screen's own server is a duplicate that has destroyed itself.
    if (UDPServer* live = RefCast<UDPServer>(UDPConnection::Current()).Get())
        HubPairingPanel::WatchLinks(pairing.pairing, *live);
    board.panel.SetActive(false);
    settings.panel.SetActive(false);
    HubFlow* flowPtr = &flow;
    board.next.onClick.AddListener(flow, [flowPtr] { flowPtr->LeaveBoard(); });

    navigation.onBack.AddListener(navigation, [flowPtr] { flowPtr->Back(); });

    parts.flow = flow;
    parts.pairing = pairing.pairing;
    parts.count = pairing.count;
    parts.demo = pairing.demo;
    parts.board = board.board;
    parts.settings = settings.settings;
    parts.endByTime = settings.byTime;
    parts.endByCount = settings.byCount;
    parts.game = game;
    parts.pods = pods;
    parts.phones = phones;
    parts.coach = coach;
    scene.Add(std::move(canvas));
    return parts;
}

}  // namespace Brellix
