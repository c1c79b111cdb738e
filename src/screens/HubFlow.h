#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "results/ScoreboardUI.h"

namespace Brellix {

// The order of the hub's panels: pairing, then the layout board, then the game settings (and
// from there the game). The pairing panel moves on to the board by itself (PairingModules::Next);
// the board's button moves on through LeaveBoard.
class HubFlow : public Component {
  public:
    Ref<Object> boardPanel;
    Ref<Object> settingsPanel;
    Ref<ScoreboardUI> scoreboard;  // takes the picture of the board that the results share

    // The board's "continue" control: the board is captured as it stands, then the settings show.
    void LeaveBoard();
    void ShowSettings();
};

}  // namespace Brellix
