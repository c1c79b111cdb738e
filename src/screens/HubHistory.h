#pragma once

#include "game/GameManager.h"
#include "game/GameSettings.h"
#include "history/AthleteSuggestions.h"
#include "history/HistoryRecorder.h"
#include "history/SessionRecord.h"
#include "platform/engine/Object.h"
#include "results/ScoreboardUI.h"
#include "setup/SandboxModules.h"

namespace Brellix {

// The hub's games kept in the history: a recorder on the game panel, the names from the history
// under the results panel's name field (the athlete), and the history's problems shown over the
// game and the results. Each game's controller is hooked to the recorder when it is made.
class HubHistory {
  public:
    static constexpr int SuggestionCount = 3;

    // The recorder on `owner`, the suggestions under the results panel's name field (buttons on
    // `resultsView`, over what lies below the field) and a problem line on each view.
    static HistoryRecorder& Build(Object& owner, Object& gameView, Object& resultsView,
                                  ScoreboardUI& scoreboard);
    // Records `game`'s sessions: its start with `settings` and the board's layout, each sequence
    // with its tile's place and symbol, its end.
    static void Watch(GameManager& game, HistoryRecorder& recorder, const GameSettings& settings,
                      const SandboxModules& board, const ScoreboardUI& scoreboard);

    // What a session of `mode` is stored with.
    static SessionRecord SessionOf(GameMode mode, const GameSettings& settings,
                                   const SandboxModules& board);
    // The centre of module `number`'s tile on the board, in reference pixels.
    static TilePlace PlaceOf(const SandboxModules& board, int number);
};

}  // namespace Brellix
