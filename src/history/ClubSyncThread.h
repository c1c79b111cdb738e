#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "history/ClubSync.h"

namespace Brellix {

// Syncs a hub's store with its club's server on a thread of its own, when asked (at the start
// and after each game) and again a while after a sync that failed, so that a club server that is
// slow, stopped or gone never holds up a game. It opens its own connections to both stores; no
// call to the server waits more than a few seconds.
class ClubSyncThread {
  public:
    struct State {
        ClubSync::State club;  // as the hub's store notes it
        bool running = false;  // a sync is under way or asked for
    };

    ClubSyncThread(std::string local, std::string club);
    // Stops between two sessions; a session half sent is rolled back by the server.
    ~ClubSyncThread();
    ClubSyncThread(const ClubSyncThread&) = delete;
    ClubSyncThread& operator=(const ClubSyncThread&) = delete;

    void Request();
    State state() const;
    // Waits until no sync is under way or asked for (tests).
    void Settle();

  private:
    void Run();
    void SyncOnce();

    const std::string _local, _club;
    mutable std::mutex _mutex;
    std::condition_variable _wake, _idle;
    State _state;
    bool _requested = false, _busy = false, _stop = false;
    std::chrono::seconds _retryAfter{0};  // after a failure; 0: none due
    std::thread _thread;
};

}  // namespace Brellix
