#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/GameManager.h"
#include "history/HistoryRecorder.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "records/GameMode.h"
#include "results/ScoreboardUI.h"
#include "screens/ConfirmPanel.h"
#include "setup/SandboxModules.h"
#include "setup/SettingModules.h"

namespace Brellix {

// The hub's games: a start button per game mode under the settings, the game view over the
// layout board (the mode, the clock, the trail of recent targets, "Terminar") and, once a game
// ends, the results panel with "Jugar de nuevo" and "Ajustes".
//
// Every game started from a start button gets a fresh controller, so a new game never inherits
// the sequences, time-outs or pending target of the one before; "Jugar de nuevo" replays the
// last game on its own controller.
class HubGamePanel : public Component {
  public:
    // What the panel lays itself over and reads from.
    struct Host {
        Object& boardPanel;
        SandboxModules& board;
        Object& settingsPanel;
        SettingModules& settings;
    };

    // The rule of a game of `mode` on `settings`, with the colours it is played in named
    // ("Ir: azul · No ir: naranja"); the drill's plain rule when a colour has no name.
    static std::string RuleOf(GameMode mode, const GameSettings& settings);

    Ref<Object> boardPanel;
    Ref<SandboxModules> board;
    Ref<Object> settingsPanel;
    Ref<SettingModules> settings;
    Ref<Object> gameView;
    Ref<Object> resultsView;
    Ref<Text> modeText;
    Ref<Text> ruleText;
    Ref<Text> timeText;
    Ref<Text> sequenceText;
    Ref<Text> errorText;  // on the settings panel, beside the start buttons
    Ref<ScoreboardUI> scoreboard;
    // One per drill, in the catalogue's order; the mode's title over the board as its game
    // starts, its rule in one line under it.
    std::vector<std::pair<GameMode, Ref<Button>>> startButtons;
    Ref<Text> linkText;  // on the game view: modules missing, or why the game waits
    Ref<Button> endButton;
    Ref<Button> resumeButton;  // "Reanudar", while a game that lost its modules can go on
    Ref<Button> againButton;
    Ref<Button> settingsButton;
    Ref<HistoryRecorder> history;  // keeps every game in the athlete history
    Ref<ConfirmPanel> confirm;     // asks before results that are kept nowhere are left

    // Builds the start buttons on the settings panel and the game and results views on `canvas`.
    static HubGamePanel& Build(Object& canvas, const Host& host);

    // Starts a game of `mode` with the settings as they are now and shows the game view. False,
    // with the reason on the error line, when it cannot start; a game already running is never
    // replaced.
    bool StartGame(GameMode mode);
    // "Terminar": ends the running game now.
    void EndGame();
    // "Jugar de nuevo": the last game again, same mode and settings, after it has ended.
    void PlayAgain();
    // "Ajustes": back to the settings, to change them or pick another mode.
    void ShowSettings();

    // Whether the results shown are kept somewhere (in the history, or in a shared workbook), so
    // leaving them loses nothing.
    bool ResultsKept() const;
    // Leaving the results by any way: when they are kept nowhere the coach is asked first (`yes`
    // names the way out); `then` leaves them, and the athlete and description typed go with
    // their session as they do (ShowSettings, PlayAgain, KeepTyped).
    void LeaveResults(const char* yes, std::function<void()> then);
    // The athlete and the description typed on the results panel, kept with the last session.
    void KeepTyped();

    static constexpr const char* AskLoseResults =
        "Los resultados no se han guardado en el historial ni compartido, y se perderán. ¿Seguir?";

    // The controller of the last started game; none before the first start.
    GameManager* game() const { return _game.Get(); }
    // The settings the last started game was started with; none before the first start.
    const std::optional<GameSettings>& gameSettings() const { return _gameSettings; }
    Button* StartButton(GameMode mode) const;

  private:
    void ShowGameView();
    void ShowResults();
    // Before a game starts: nothing typed for the last one is carried into it.
    void StartAfresh();

    Ref<GameManager> _game;
    std::optional<GameSettings> _gameSettings;
    bool _resultsOpen = false;  // results shown whose typed texts are not kept yet
};

}  // namespace Brellix
