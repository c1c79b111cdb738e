#pragma once

#include <memory>
#include <string>

#include "coach/CoachDoor.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "pods/PodService.h"
#include "screens/CoachConsole.h"
#include "screens/HubFlow.h"
#include "screens/HubGamePanel.h"

namespace Brellix {

// "Consola del entrenador" on the hub screen: the console's QR code (its address with the token),
// the short address and the 6-digit code to type instead, "Nuevo código" and how many consoles are
// there. Opening it is what lets consoles in; the code lasts until the hub screen closes or a new
// one is made. Opened from "Consola" on the settings panel, drawn over every panel until "Cerrar".
class CoachPanel : public Component {
  public:
    struct Parts {
        Ref<CoachPanel> panel;
        Ref<CoachConsole> console;
        Ref<Button> open;
        Ref<Button> renew;
        Ref<Image> code;
        Ref<Text> address;
        Ref<Text> digits;
    };

    // What the consoles work on the hub screen.
    struct Host {
        HubFlow& flow;
        HubGamePanel& game;
        Object& settingsPanel;
        SettingModules& settings;
        SandboxModules& board;
        Toggle& endByTime;
        Toggle& endByCount;
    };

    // Builds the panel and the hub's side of the consoles on `canvas`, serving through `pods`
    // (before the screen starts it).
    static Parts Build(Object& canvas, const Host& hub, PodService& pods);

    std::shared_ptr<CoachDoor> door;
    Ref<PodService> pods;
    Ref<CoachConsole> console;
    Ref<Image> code;
    Ref<Text> address;
    Ref<Text> digits;
    Ref<Text> present;

    // What the QR code holds, and the short address to type: empty while not served.
    std::string FullAddress() const;
    std::string ShortAddress() const;
    // Opens the console's door (first time) and shows the panel.
    void Show();
    void Renew();

  protected:
    void Update() override;

  private:
    void ShowCode();

    int _generation = -1;
    int _consoles = -1;
};

}  // namespace Brellix
