#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/ClubSyncThread.h"
#include "history/HistoryWriter.h"
#include "history/SessionRecord.h"
#include "history/TrialRecord.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace Brellix {

class HistoryStore;

// Writes the games of a screen into the history as they are played: a session when a game starts,
// each trial the moment it is recorded, the end when the game ends. A game whose end never comes
// stays an interrupted session.
//
// The history never stands in the way of a game: the records are handed to a HistoryWriter,
// which writes them on its own thread, so no database call runs on the frame thread. When the
// writer's queue is full the records wait here and are handed over at the next frame. When the
// store cannot be written, the reason is shown on `statusTexts` and the game goes on; the writer
// keeps the records and tries again. After the game the line says how many sequences are not
// stored yet, and it is cleared once they are.
class HistoryRecorder : public Component {
  public:
    std::string location;  // the store: a file path or a server address; empty keeps nothing
    // The club's server the store syncs with, at the start and after each game, on a thread of
    // its own; empty: none.
    std::string club;
    // How the writer opens the store; by default HistoryStore::Open(location).
    HistoryWriter::Opener opener;
    std::size_t queueCapacity = HistoryWriter::DefaultCapacity;
    // Where a problem with the store is shown (the screen may show it in several places);
    // cleared once it is gone.
    std::vector<Ref<Text>> statusTexts;

    HistoryRecorder();
    ~HistoryRecorder() override;

    // The store opened for reading on the frame thread (the names the results panel suggests):
    // never used while a game runs. None while it cannot be opened.
    HistoryStore* Reader();
    // The reason the store cannot be written now; empty when it can.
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
    std::optional<std::int64_t> sessionId() const;
    // Trials recorded but not yet in the store.
    std::size_t unsavedCount() const;
    // The last session's trials the store holds; none when nothing is kept.
    std::optional<std::size_t> storedTrials() const;

    // Waits until the writer has tried everything handed over (tests, after a game).
    void Settle();
    // The club sync's thread; none without a club.
    ClubSyncThread* clubSync() { return _sync.get(); }
    // Tries a failing store again now.
    void RetryNow();
    // At the program's end: keeps trying for up to `bound`, then names what could not be stored
    // ("3 secuencias no se guardaron en el historial: ..."); empty when everything is stored.
    std::string Finish(std::chrono::milliseconds bound);
    // That line for `trials` sequences (none: the session itself) lost for `reason`.
    static std::string LostLine(std::size_t trials, const std::string& reason);

  protected:
    void Update() override;

  private:
    HistoryWriter* Writer();
    void Hand(HistoryWriter::Entry entry);
    void HandOver();
    void Refresh();
    void Show(const std::string& line);
    // Trials of this session the writer set aside as no store would take them.
    std::size_t Refused(const HistoryWriter::State& state) const;

    std::unique_ptr<HistoryWriter> _writer;
    std::unique_ptr<ClubSyncThread> _sync;
    bool _syncWhenWritten = false;  // a game ended: sync once the writer has it all
    std::string _writerLocation;
    std::deque<HistoryWriter::Entry> _waiting;  // not yet taken by the writer (its queue was full)
    std::size_t _waitingTrials = 0;
    std::size_t _refusedBefore = 0;  // the writer's refused trials when this session began
    std::unique_ptr<HistoryStore> _reader;
    std::string _problem, _shown;
    int _nextSequence = 1;
    double _startedAt = 0;
    bool _inSession = false, _ended = false;
};

}  // namespace Brellix
