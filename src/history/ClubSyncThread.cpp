#include "history/ClubSyncThread.h"

#include "history/HistoryStore.h"
#include "history/PostgresDatabase.h"
#include "platform/log/Log.h"

namespace Brellix {

namespace {

constexpr std::chrono::seconds FirstRetry{10}, LongestRetry{300};

}  // namespace

ClubSyncThread::ClubSyncThread(std::string local, std::string club)
    : _local(std::move(local)), _club(std::move(club)) {
    _thread = std::thread([this] { Run(); });
}

ClubSyncThread::~ClubSyncThread() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _thread.join();
}

void ClubSyncThread::Request() {
    {
        std::lock_guard lock(_mutex);
        _requested = true;
        _state.running = true;
    }
    _wake.notify_all();
}

ClubSyncThread::State ClubSyncThread::state() const {
    std::lock_guard lock(_mutex);
    return _state;
}

void ClubSyncThread::Settle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return !_requested && !_busy; });
}

void ClubSyncThread::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        if (_retryAfter.count() > 0)
            _wake.wait_for(lock, _retryAfter, [this] { return _stop || _requested; });
        else
            _wake.wait(lock, [this] { return _stop || _requested; });
        if (_stop)
            return;
        _requested = false;
        _busy = true;
        lock.unlock();
        SyncOnce();
        lock.lock();
        _busy = false;
        _state.running = _requested;
        _idle.notify_all();
    }
}

void ClubSyncThread::SyncOnce() {
    auto local = HistoryStore::Open(_local);
    if (local.IsError())
        return;  // the writer shows the local store's problem
    PostgresDatabase::Limits limits;
    limits.statementSeconds = 5;
    limits.answerSeconds = 5;
    const std::string key = PostgresDatabase::Where(_club);
    Status done = [&]() -> Status {
        auto db = TRY(PostgresDatabase::Connect(_club, limits));
        auto club = TRY(HistoryStore::On(std::move(db)));
        auto stopped = [this] {
            std::lock_guard lock(_mutex);
            return _stop;
        };
        ClubSync::Report report = TRY(ClubSync::Run(**local, *club, {}, stopped));
        if (report.sessions > 0 || report.athletes > 0)
            Log::Info("Club: " + std::to_string(report.sessions) + " sesiones enviadas a " + key);
        return {};
    }();
    const std::string problem = done.IsError() ? done.GetError().message : "";
    if (!problem.empty())
        Log::Warning("Club: " + problem);
    (void)ClubSync::Note(**local, key, problem);
    ErrorOr<ClubSync::State> state = ClubSync::StateOf(**local, key);
    std::lock_guard lock(_mutex);
    if (state)
        _state.club = *state;
    _retryAfter = problem.empty()            ? std::chrono::seconds(0)
                  : _retryAfter.count() == 0 ? FirstRetry
                                             : std::min(_retryAfter * 2, LongestRetry);
}

}  // namespace Brellix
