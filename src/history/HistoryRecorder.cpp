#include "history/HistoryRecorder.h"

#include <chrono>

#include "history/HistoryNames.h"
#include "history/HistoryStore.h"
#include "history/Timestamp.h"
#include "platform/log/Log.h"

namespace Brellix {

HistoryRecorder::HistoryRecorder() = default;
HistoryRecorder::~HistoryRecorder() = default;

double HistoryRecorder::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

HistoryStore* HistoryRecorder::Store() {
    if (!_store && !location.empty()) {
        auto opened = HistoryStore::Open(location);
        if (opened.IsError()) {
            Problem(opened.GetError().message);
            return nullptr;
        }
        _store = opened.ReleaseValue();
        if (!_store->backupPath().empty())
            Log::Info("Historial actualizado; copia de seguridad en " + _store->backupPath());
    }
    return _store.get();
}

void HistoryRecorder::Problem(const std::string& message) {
    if (_problem != message)
        Log::Warning("Historial: " + message);
    _problem = message;
    // One short line on the screen; where the store is and the details are in the log.
    const std::string reason = message.substr(0, message.find(" ("));
    for (const Ref<Text>& status : statusTexts)
        if (Text* text = status.Get())
            text->text = "Historial: " + reason + ". El juego sigue.";
}

void HistoryRecorder::Clear() {
    _problem.clear();
    for (const Ref<Text>& status : statusTexts)
        if (Text* text = status.Get())
            text->text.clear();
}

void HistoryRecorder::BeginSession(SessionRecord session) {
    if (location.empty())
        return;
    // What an earlier game still owes goes first, so it is not lost to the new one.
    if (_inSession || _pending || !_unsaved.empty())
        Flush();
    if (_pending || !_unsaved.empty())
        Log::Error("Historial: la partida anterior no se pudo guardar (" +
                   std::to_string(_unsaved.size()) + " secuencias sin escribir)");
    if (session.athlete.empty())
        session.athlete = HistoryNames::NoName;
    session.startedAt = Timestamp::Now();
    _pending = std::move(session);
    _sessionId.reset();
    _unsaved.clear();
    _unsavedEnd.reset();
    _unsavedAthlete.reset();
    _unsavedDescription.reset();
    _nextSequence = 1;
    _startedAt = Now();
    _inSession = true;
    Flush();
}

void HistoryRecorder::Record(TrialRecord trial) {
    if (!_inSession)
        return;
    trial.sequence = _nextSequence++;
    trial.elapsedSeconds = Now() - _startedAt;
    _unsaved.push_back(std::move(trial));
    // Only while the store works: a failing one is tried again at the end, not at every touch.
    if (_problem.empty())
        Flush();
}

void HistoryRecorder::EndSession(double totalSeconds) {
    if (!_inSession)
        return;
    _unsavedEnd = std::pair{Timestamp::Now(), totalSeconds};
    Flush();
}

void HistoryRecorder::SetAthlete(const std::string& name) {
    if (!_pending && !_sessionId)
        return;
    _unsavedAthlete = name.empty() ? std::string(HistoryNames::NoName) : name;
    if (_pending)
        _pending->athlete = *_unsavedAthlete;
    Flush();
}

void HistoryRecorder::SetDescription(const std::string& description) {
    if (!_pending && !_sessionId)
        return;
    _unsavedDescription = description;
    if (_pending)
        _pending->description = description;
    Flush();
}

void HistoryRecorder::Flush() {
    HistoryStore* store = Store();
    if (!store)
        return;
    auto failed = [this](const Status& status) {
        if (status.IsError()) {
            Problem(status.GetError().message);
            return true;
        }
        return false;
    };
    if (_pending) {
        SessionRecord session = *_pending;
        if (failed(store->AddSession(session)))
            return;
        _sessionId = session.id;
        _pending.reset();
        _unsavedAthlete.reset();
        _unsavedDescription.reset();
    }
    if (!_sessionId)
        return;
    std::size_t written = 0;
    for (; written < _unsaved.size(); ++written) {
        if (failed(store->AddTrial(*_sessionId, _unsaved[written])))
            break;
    }
    _unsaved.erase(_unsaved.begin(), _unsaved.begin() + static_cast<std::ptrdiff_t>(written));
    if (!_unsaved.empty())
        return;
    if (_unsavedEnd) {
        if (failed(store->EndSession(*_sessionId, _unsavedEnd->first, _unsavedEnd->second)))
            return;
        _unsavedEnd.reset();
        _inSession = false;
    }
    if (_unsavedAthlete) {
        if (failed(store->SetAthlete(*_sessionId, *_unsavedAthlete)))
            return;
        _unsavedAthlete.reset();
    }
    if (_unsavedDescription) {
        if (failed(store->SetDescription(*_sessionId, *_unsavedDescription)))
            return;
        _unsavedDescription.reset();
    }
    Clear();
}

}  // namespace Brellix
