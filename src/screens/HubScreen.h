#pragma once

#include "link/UDPServer.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Rect.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "screens/AppLook.h"
#include "screens/CoachPanel.h"
#include "screens/HubDemoChoice.h"
#include "screens/HubFlow.h"
#include "screens/HubGamePanel.h"
#include "screens/HubPhonePanel.h"
#include "setup/PairingModules.h"
#include "setup/SandboxModules.h"
#include "setup/SettingModules.h"

namespace Brellix {

class Scene;

// The hub ("Central"): the screen that owns the hub's link to the modules and shows its panels
// one after another: pairing, layout board, game settings. "Volver" and the back key go one
// panel back; from pairing they close the link, so the next screen can open its own, and return
// to the start screen.
class HubScreen {
  public:
    static constexpr const char* Name = "Central";
    // The root object that carries the hub's link.
    static constexpr const char* ConnectionName = "Central: enlace";
    // Every panel's "Volver", in the top left corner; the titles sit under it.
    static constexpr Rect BackRect = AppLook::BackRect;

    struct Parts {
        Ref<UDPServer> server;
        Ref<HubFlow> flow;
        Ref<PairingModules> pairing;
        Ref<InputField> count;
        Ref<HubDemoChoice> demo;  // "Módulos de demostración"
        Ref<SandboxModules> board;
        Ref<SettingModules> settings;
        Ref<Toggle> endByTime;  // the end-mode toggles
        Ref<Toggle> endByCount;
        Ref<HubGamePanel> game;
        Ref<PodService> pods;  // the phones' page while the screen is open
        HubPhonePanel::Parts phones;
        CoachPanel::Parts coach;  // the coach's console: its panel and the hub's side of it
    };

    // The screen the application shows: the settings of the last game, the module count and the
    // board's layout come back from the user's preferences, and the next ones are kept there.
    static void Build(Scene& scene) { (void)MakeRemembering(scene); }
    static Parts MakeRemembering(Scene& scene);
    // The screen alone, with no preferences (tests, scripted sessions).
    static Parts Make(Scene& scene);
};

}  // namespace Brellix
