#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "history/SessionRecord.h"
#include "history/TrialRecord.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

class HistoryStore;

// Writes a hub's games into its store on a thread of its own, so that the frame thread never
// waits for a database. The frame thread hands plain records over (`Submit` never blocks; it
// refuses when the queue is full and the caller keeps the record); the writer opens the store
// itself, writes the records in order, and when the store fails keeps the failed record at the
// head of the queue and tries again later, so nothing is dropped while the program runs.
//
// The store belongs to the writer's thread alone; the frame thread reads only `State()`.
class HistoryWriter {
  public:
    using Opener = std::function<ErrorOr<std::unique_ptr<HistoryStore>>()>;

    struct Begin {
        SessionRecord session;
    };
    struct Trial {
        TrialRecord trial;
    };
    struct End {
        std::string endedAt;
        double totalSeconds = -1;
    };
    struct Athlete {
        std::string name;
    };
    struct Description {
        std::string text;
    };
    // Each applies to the session begun last.
    using Entry = std::variant<Begin, Trial, End, Athlete, Description>;

    struct State {
        std::string problem;  // why the store cannot be written now; empty if it can
        std::optional<std::int64_t> sessionId;  // the last begun session, once stored
        std::size_t queuedTrials = 0;           // handed over, not yet stored
        // Trials the store would never take (a correct touch without a time, say): set aside so
        // that the ones after them are still written, and said as lost with the reason.
        std::size_t refusedTrials = 0;
        std::string refusal;
        bool idle = true;  // nothing queued
    };

    static constexpr std::size_t DefaultCapacity = 4096;

    explicit HistoryWriter(Opener open, std::size_t capacity = DefaultCapacity);
    // Stops the thread; what is still queued then is given a short last chance and, if it
    // cannot be written, named in the log.
    ~HistoryWriter();
    HistoryWriter(const HistoryWriter&) = delete;
    HistoryWriter& operator=(const HistoryWriter&) = delete;

    // False, and nothing taken, when the queue is full.
    bool Submit(Entry entry);
    State state() const;
    // Tries a failing store again now rather than at the next pause.
    void RetryNow();
    // Waits until the writer has tried everything queued: the queue is empty, or its head failed
    // and the writer is pausing before the next try.
    void Settle();
    // Tries everything queued once, then keeps trying until the queue is empty or `bound` has
    // passed; true when it is empty.
    bool Drain(std::chrono::milliseconds bound);

  private:
    void Run();
    // Under the lock: drops the head when it is a trial no store would take.
    bool SetAsideRefused(const Entry& head);
    Status Apply(HistoryStore& store, const Entry& entry);
    Status Open();

    Opener _open;
    const std::size_t _capacity;
    std::unique_ptr<HistoryStore> _store;  // the writer thread's only
    std::optional<std::int64_t> _current;  // the writer thread's: the session begun last

    mutable std::mutex _mutex;
    std::condition_variable _wake, _settled;
    std::deque<Entry> _queue;
    State _state;
    bool _pausing = false;  // the head failed; waiting before the next try
    bool _retry = false, _stop = false;
    std::chrono::milliseconds _pause;
    std::thread _thread;
};

}  // namespace Brellix
