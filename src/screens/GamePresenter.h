#pragma once

#include <string>

#include "game/GameManager.h"
#include "game/GameState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace Brellix {

// Words a game's state on the game view: the clock, the trail of recent targets, why the game
// could not start, which modules are missing or why the game waits, and the "Reanudar" button.
// It sits on the controller's object and words each part of the state as the game changes it.
class GamePresenter : public Component {
  public:
    Ref<Text> timeText;        // the game clock
    Ref<Text> sequenceText;    // the trail of recent targets
    Ref<Text> errorText;       // why a game could not start
    Ref<Text> linkText;        // which modules are missing, or why the game waits
    Ref<Object> resumeButton;  // "Reanudar", shown while the game can resume
    int limitOfSequence = 7;   // how many recent targets the trail shows

    static constexpr const char* NoConnection = "No hay conexión con los módulos";
    static constexpr const char* NoSuchDrill = "Ese ejercicio no existe";
    static constexpr const char* AllLost =
        "Se perdió la conexión con todos los módulos: juego en pausa";
    static constexpr const char* BackAgain = "Módulos conectados de nuevo: pulse Reanudar";
    static constexpr const char* CoachPause = "Juego en pausa: pulse Reanudar";
    static constexpr const char* NoneAnswers = "Ningún módulo responde: el juego espera";

    // Words `game`'s state from now on, as each part of it changes.
    void Follow(GameManager& game);

    // The error line and the link line a state says.
    static std::string RefusalText(const GameState& state);
    static std::string LinkLine(const GameState& state);

  private:
    void Present(const GameManager& game, GameState::Part part);
};

}  // namespace Brellix
