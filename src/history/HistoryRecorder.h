#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/SessionRecord.h"
#include "history/TrialRecord.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace Brellix {

class HistoryStore;

// (This header keeps the store's error types out of the screens that include it.)
//
// Writes the games of a screen into the history as they are played: a session when a game starts,
// each trial the moment it is recorded (its own transaction), the end when the game ends. A game
// whose end never comes stays an interrupted session.
//
// The history never stands in the way of a game: when the store cannot be opened or written, the
// reason is shown on `statusTexts`, the game goes on, and what could not be written is kept here
// and tried again at the game's end and at the next game's start (never in every trial, so a locked
// store cannot slow the game down).
class HistoryRecorder : public Component {
  public:
    std::string location;  // the store: a file path or a server address; empty keeps nothing
    // Where a problem with the store is shown (the screen may show it in several places);
    // cleared once it is gone.
    std::vector<Ref<Text>> statusTexts;

    HistoryRecorder();
    ~HistoryRecorder() override;

    // The store, opened at the first use; none while it cannot be used.
    HistoryStore* Store();
    // The reason the store cannot be used now; empty when it can.
    const std::string& problem() const { return _problem; }

    // `session.startedAt` is filled here; an empty athlete is "Sin nombre".
    void BeginSession(SessionRecord session);
    // Numbers the trial and stamps its time since the session started.
    void Record(TrialRecord trial);
    void EndSession(double totalSeconds);
    // The athlete and description typed on the results panel, for the last session.
    void SetAthlete(const std::string& name);
    void SetDescription(const std::string& description);

    // The last session's key in the store; none before it is stored.
    std::optional<std::int64_t> sessionId() const { return _sessionId; }
    // Trials recorded but not yet in the store.
    std::size_t unsavedCount() const { return _unsaved.size(); }

  private:
    // Writes what is waiting, in order; stops at the first failure.
    void Flush();
    void Problem(const std::string& message);
    void Clear();
    static double Now();

    std::unique_ptr<HistoryStore> _store;
    std::string _problem;
    std::optional<SessionRecord> _pending;  // begun, not yet stored
    std::optional<std::int64_t> _sessionId;
    std::vector<TrialRecord> _unsaved;
    std::optional<std::pair<std::string, double>> _unsavedEnd;  // ended at, total seconds
    std::optional<std::string> _unsavedAthlete, _unsavedDescription;
    int _nextSequence = 1;
    double _startedAt = 0;
    bool _inSession = false;
};

}  // namespace Brellix
