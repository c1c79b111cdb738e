#include "history/HistoryWriter.h"

#include "history/HistoryStore.h"
#include "history/TrialCheck.h"
#include "platform/log/Log.h"

namespace Brellix {

namespace {

constexpr std::chrono::milliseconds FirstPause{250}, LongestPause{4000};

bool IsTrial(const HistoryWriter::Entry& entry) {
    return std::holds_alternative<HistoryWriter::Trial>(entry);
}

}  // namespace

HistoryWriter::HistoryWriter(Opener open, std::size_t capacity)
    : _open(std::move(open)), _capacity(capacity), _pause(FirstPause) {
    _thread = std::thread([this] { Run(); });
}

HistoryWriter::~HistoryWriter() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _thread.join();
    if (!_queue.empty())
        Log::Error("Historial: al cerrar quedaron " + std::to_string(_state.queuedTrials) +
                   " secuencias sin guardar: " + _state.problem);
}

bool HistoryWriter::Submit(Entry entry) {
    {
        std::lock_guard lock(_mutex);
        if (_queue.size() >= _capacity)
            return false;
        if (IsTrial(entry))
            ++_state.queuedTrials;
        _queue.push_back(std::move(entry));
        _state.idle = false;
    }
    _wake.notify_all();
    return true;
}

HistoryWriter::State HistoryWriter::state() const {
    std::lock_guard lock(_mutex);
    return _state;
}

void HistoryWriter::RetryNow() {
    {
        std::lock_guard lock(_mutex);
        _retry = true;
    }
    _wake.notify_all();
}

void HistoryWriter::Settle() {
    std::unique_lock lock(_mutex);
    _settled.wait(lock, [this] { return _queue.empty() || (_pausing && !_retry); });
}

bool HistoryWriter::Drain(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::unique_lock lock(_mutex);
    // Everything queued is tried at least once, however short the bound.
    _retry = true;
    _wake.notify_all();
    _settled.wait(lock, [this] { return _queue.empty() || (_pausing && !_retry); });
    while (!_queue.empty() && std::chrono::steady_clock::now() < deadline) {
        _retry = true;
        _wake.notify_all();
        _settled.wait_until(lock, deadline,
                            [this] { return _queue.empty() || (_pausing && !_retry); });
        // A failing store is given a moment before the next try, as the writer would.
        if (!_queue.empty())
            _settled.wait_until(lock,
                                std::min(deadline, std::chrono::steady_clock::now() + FirstPause),
                                [this] { return _queue.empty(); });
    }
    return _queue.empty();
}

Status HistoryWriter::Open() {
    auto opened = _open();
    if (opened.IsError())
        return opened.ReleaseError();
    _store = opened.ReleaseValue();
    if (!_store->backupPath().empty())
        Log::Info("Historial actualizado; copia de seguridad en " + _store->backupPath());
    return {};
}

Status HistoryWriter::Apply(HistoryStore& store, const Entry& entry) {
    if (const Begin* begin = std::get_if<Begin>(&entry)) {
        // A session whose row went in although its commit was reported lost is not added twice.
        if (auto known = TRY(store.FindSession(begin->session.uid))) {
            _current = *known;
            return {};
        }
        SessionRecord session = begin->session;
        TRY(store.AddSession(session));
        _current = session.id;
        return {};
    }
    if (!_current)
        return Error{"La sesión no está en el historial"};
    if (const Trial* trial = std::get_if<Trial>(&entry)) {
        if (TRY(store.HasTrial(*_current, trial->trial.sequence)))
            return {};
        return store.AddTrial(*_current, trial->trial);
    }
    if (const End* end = std::get_if<End>(&entry))
        return store.EndSession(*_current, end->endedAt, end->totalSeconds);
    if (const Athlete* athlete = std::get_if<Athlete>(&entry))
        return store.SetAthlete(*_current, athlete->name);
    return store.SetDescription(*_current, std::get<Description>(entry).text);
}

bool HistoryWriter::SetAsideRefused(const Entry& head) {
    const Trial* trial = std::get_if<Trial>(&head);
    if (!trial)
        return false;
    const auto wrong = TrialCheck::Of(trial->trial, 0);
    if (!wrong)
        return false;
    // Trying it again would only hold back every trial after it.
    _state.refusal = "el intento " + std::to_string(trial->trial.sequence) + " no es válido (" +
                     std::string(wrong->column) + ": " + wrong->why + ")";
    Log::Error("Historial: " + _state.refusal);
    ++_state.refusedTrials;
    --_state.queuedTrials;
    _queue.pop_front();
    return true;
}

void HistoryWriter::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        if (_queue.empty()) {
            _state.idle = true;
            _settled.notify_all();
            if (_stop)
                return;
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            continue;
        }
        // Entries are only ever added at the back, so the head stays put while it is written.
        const Entry& head = _queue.front();
        if (SetAsideRefused(head))
            continue;
        lock.unlock();
        Status done = _store ? Status{} : Open();
        if (!done.IsError())
            done = Apply(*_store, head);
        lock.lock();
        if (!done.IsError()) {
            if (IsTrial(_queue.front()))
                --_state.queuedTrials;
            _queue.pop_front();
            _state.sessionId = _current;
            if (!_state.problem.empty())
                Log::Info("Historial: se puede volver a escribir en " + _store->Where());
            _state.problem.clear();
            _pause = FirstPause;
            continue;
        }
        const std::string& message = done.GetError().message;
        if (_state.problem != message)
            Log::Warning("Historial: " + message);
        _state.problem = message;
        // A store that failed is opened afresh at the next try: a lost connection is made again,
        // a file put back in place is found.
        _store.reset();
        if (_stop)
            return;
        _pausing = true;
        _settled.notify_all();
        _wake.wait_for(lock, _pause, [this] { return _retry || _stop; });
        _pausing = false;
        _retry = false;
        _pause = std::min(_pause * 2, LongestPause);
    }
}

}  // namespace Brellix
