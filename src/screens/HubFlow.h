#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "results/ScoreboardUI.h"
#include "screens/ConfirmPanel.h"
#include "screens/HubGamePanel.h"
#include "setup/PairingModules.h"

namespace Brellix {

// The order of the hub's panels: pairing, then the layout board, then the game settings (and
// from there the game and its results). The pairing panel moves on to the board by itself
// (PairingModules::Next); the board's button moves on through LeaveBoard. Back (the "Volver"
// buttons and the back key) goes one panel back; leaving a running game, results not yet shared
// or the paired modules asks first.
class HubFlow : public Component {
  public:
    Ref<PairingModules> pairing;
    Ref<Object> boardPanel;
    Ref<Object> settingsPanel;
    Ref<HubGamePanel> game;
    Ref<ScoreboardUI> scoreboard;  // takes the picture of the board that the results share
    Ref<ConfirmPanel> confirm;

    // The board's "continue" control: the board is captured as it stands, then the settings show.
    void LeaveBoard();
    void ShowSettings();

    // One panel back: results or game → settings → board → pairing → the start screen.
    void Back();

    static constexpr const char* AskEndGame =
        "El juego está en marcha. ¿Terminarlo y volver a los ajustes?";
    static constexpr const char* AskLoseResults =
        "Los resultados no se han compartido y se perderán. ¿Volver a los ajustes?";
    static constexpr const char* AskLosePairing =
        "Se perderá el emparejamiento de los módulos. ¿Salir de la central?";

  private:
    void SetBoardControlsShown(bool shown);
    void ShowBoardOnly();
    void ShowPairingOnly();
    void LeaveHub();
};

}  // namespace Brellix
