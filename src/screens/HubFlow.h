#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "results/ScoreboardUI.h"
#include "screens/ConfirmPanel.h"
#include "screens/HubGamePanel.h"
#include "setup/PairingModules.h"

namespace Brellix {

// The order of the hub's panels: pairing, then the layout board, then the game settings (and
// from there the game and its results). The pairing panel moves on to the board by itself
// (PairingModules::Next); the board's button moves on through LeaveBoard. Back (the "Volver"
// buttons and the back key) closes the innermost panel shown over the others first ("Añadir
// teléfono", a question), else goes one panel back.
//
// One rule for every way out (a button, the back key, closing the window): ask exactly when
// something would be lost by it: a running game, results kept nowhere (HubGamePanel::
// ResultsKept), the paired modules (leaving the hub or the program).
class HubFlow : public Component {
  public:
    Ref<PairingModules> pairing;
    Ref<Object> boardPanel;
    Ref<Object> settingsPanel;
    Ref<HubGamePanel> game;
    Ref<ScoreboardUI> scoreboard;  // takes the picture of the board that the results share
    Ref<ConfirmPanel> confirm;
    // The panels drawn over the others while open ("Añadir teléfono", the coach's console): the
    // back key closes the one open first.
    std::vector<Ref<Object>> overPanels;

    // The board's "continue" control: the board is captured as it stands, then the settings show.
    void LeaveBoard();
    void ShowSettings();

    // One panel back: results or game → settings → board → pairing → the start screen.
    void Back();

    static constexpr const char* AskEndGame =
        "El juego está en marcha. ¿Terminarlo y volver a los ajustes?";
    static constexpr const char* AskLosePairing =
        "Se perderá el emparejamiento de los módulos. ¿Salir de la central?";
    static constexpr const char* AskQuitGame =
        "El juego está en marcha. ¿Terminarlo y cerrar Brellix?";
    static constexpr const char* AskQuitPairing =
        "Se perderá el emparejamiento de los módulos. ¿Cerrar Brellix?";

  protected:
    void Start() override;

  private:
    // The window is being closed: held, with the question, when something would be lost.
    void OnQuitRequested(Engine::QuitRequest& request);
    bool Paired() const;
    void SetBoardControlsShown(bool shown);
    void ShowBoardOnly();
    void ShowPairingOnly();
    void LeaveHub();
};

}  // namespace Brellix
