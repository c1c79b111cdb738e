#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Brellix {

// The order of the hub's panels: pairing, then the layout board, then the game settings (and
// from there the game). The pairing panel moves on to the board by itself (PairingModules::Next);
// the board's button moves on through LeaveBoard.
class HubFlow : public Component {
  public:
    Ref<Object> pairingPanel;
    Ref<Object> boardPanel;
    Ref<Object> settingsPanel;

    // The board's "continue" control. The results take their picture of the board here, before
    // the settings are shown: that step replaces the direct call of ShowSettings.
    void LeaveBoard();
    void ShowSettings();
};

}  // namespace Brellix
