#include "history/HistoryRecorder.h"

#include "history/HistoryNames.h"
#include "history/HistoryStore.h"
#include "history/Timestamp.h"
#include "platform/log/Log.h"

namespace Brellix {

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One short line on the screen; where the store is and the details are in the log.
std::string Reason(const std::string& message) {
    return message.substr(0, message.find(" ("));
}

}  // namespace

HistoryRecorder::HistoryRecorder() = default;

HistoryRecorder::~HistoryRecorder() {
    // The writer's last try happens as it stops; what it cannot write then is in the log.
    if (!_waiting.empty())
        Log::Error("Historial: al cerrar quedaron " + std::to_string(_waitingTrials) +
                   " secuencias sin entregar al almacén");
}

std::string HistoryRecorder::LostLine(std::size_t trials, const std::string& reason) {
    if (trials == 0)
        return "La sesión no se guardó en el historial: " + reason;
    if (trials == 1)
        return "1 secuencia no se guardó en el historial: " + reason;
    return std::to_string(trials) + " secuencias no se guardaron en el historial: " + reason;
}

HistoryWriter* HistoryRecorder::Writer() {
    if (location.empty())
        return nullptr;
    if (_writer && _writerLocation == location)
        return _writer.get();
    _sync.reset();
    _writer.reset();  // another store was chosen: the old one's writer finishes first
    _writerLocation = location;
    // A club syncs with a file of the hub's own; a store on a server is shared already.
    if (!club.empty() && !HistoryStore::IsServer(location)) {
        _sync = std::make_unique<ClubSyncThread>(location, club);
        _sync->Request();
    }
    HistoryWriter::Opener open = opener;
    if (!open)
        open = [where = location] { return HistoryStore::Open(where); };
    _writer = std::make_unique<HistoryWriter>(std::move(open), queueCapacity);
    return _writer.get();
}

HistoryStore* HistoryRecorder::Reader() {
    if (!_reader && !location.empty()) {
        auto opened = HistoryStore::Open(location, HistoryStore::Access::ReadOnly);
        if (!opened.IsError())
            _reader = opened.ReleaseValue();
    }
    return _reader.get();
}

void HistoryRecorder::Hand(HistoryWriter::Entry entry) {
    HistoryWriter* writer = Writer();
    if (!writer)
        return;
    HandOver();
    if (_waiting.empty() && writer->Submit(entry))
        return;
    if (std::holds_alternative<HistoryWriter::Trial>(entry))
        ++_waitingTrials;
    _waiting.push_back(std::move(entry));
}

void HistoryRecorder::HandOver() {
    HistoryWriter* writer = _writer.get();
    while (writer && !_waiting.empty() && writer->Submit(_waiting.front())) {
        if (std::holds_alternative<HistoryWriter::Trial>(_waiting.front()))
            --_waitingTrials;
        _waiting.pop_front();
    }
}

void HistoryRecorder::BeginSession(SessionRecord session) {
    if (location.empty())
        return;
    if (session.athlete.empty())
        session.athlete = HistoryNames::NoName;
    if (session.uid.empty())
        session.uid = HistoryStore::NewUid();
    session.startedAt = Timestamp::Now();
    _nextSequence = 1;
    _startedAt = Now();
    _inSession = true;
    _ended = false;
    Hand(HistoryWriter::Begin{std::move(session)});
    _refusedBefore = _writer ? _writer->state().refusedTrials : 0;
    Refresh();
}

void HistoryRecorder::Record(TrialRecord trial) {
    if (!_inSession)
        return;
    trial.sequence = _nextSequence++;
    trial.elapsedSeconds = Now() - _startedAt;
    Hand(HistoryWriter::Trial{std::move(trial)});
}

void HistoryRecorder::EndSession(double totalSeconds) {
    if (!_inSession)
        return;
    _inSession = false;
    _ended = true;
    _syncWhenWritten = _sync != nullptr;
    Hand(HistoryWriter::End{Timestamp::Now(), totalSeconds});
    Refresh();
}

void HistoryRecorder::SetAthlete(const std::string& name) {
    if (!_ended && !_inSession)
        return;
    Hand(HistoryWriter::Athlete{name.empty() ? std::string(HistoryNames::NoName) : name});
}

void HistoryRecorder::SetDescription(const std::string& description) {
    if (!_ended && !_inSession)
        return;
    Hand(HistoryWriter::Description{description});
}

std::optional<std::int64_t> HistoryRecorder::sessionId() const {
    return _writer ? _writer->state().sessionId : std::nullopt;
}

std::size_t HistoryRecorder::unsavedCount() const {
    if (!_writer)
        return _waitingTrials;
    const HistoryWriter::State state = _writer->state();
    return _waitingTrials + state.queuedTrials + Refused(state);
}

std::optional<std::size_t> HistoryRecorder::storedTrials() const {
    if (!_writer)
        return std::nullopt;
    const std::size_t recorded = static_cast<std::size_t>(_nextSequence - 1);
    return recorded - std::min(recorded, unsavedCount());
}

void HistoryRecorder::Settle() {
    HandOver();
    if (_writer)
        _writer->Settle();
    Refresh();
}

void HistoryRecorder::RetryNow() {
    if (_writer)
        _writer->RetryNow();
}

std::string HistoryRecorder::Finish(std::chrono::milliseconds bound) {
    if (!_writer)
        return {};
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The queue may be full: hand over what waits here as it makes room.
    do {
        HandOver();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!_writer->Drain(std::max(left, std::chrono::milliseconds(0))))
            break;
    } while (!_waiting.empty() && std::chrono::steady_clock::now() < deadline);
    Refresh();
    const HistoryWriter::State state = _writer->state();
    const bool refused = Refused(state) > 0;
    if (state.idle && _waiting.empty() && !refused)
        return {};
    if (!state.problem.empty())
        return LostLine(unsavedCount(), Reason(state.problem));
    return LostLine(unsavedCount(), refused ? state.refusal : "no hubo tiempo de escribirlas");
}

std::size_t HistoryRecorder::Refused(const HistoryWriter::State& state) const {
    return state.refusedTrials - std::min(state.refusedTrials, _refusedBefore);
}

void HistoryRecorder::Update() {
    HandOver();
    Refresh();
}

void HistoryRecorder::Refresh() {
    if (!_writer)
        return;
    const HistoryWriter::State state = _writer->state();
    if (_syncWhenWritten && state.idle && _waiting.empty()) {
        _syncWhenWritten = false;
        _sync->Request();
    }
    _problem = state.problem;
    if (_problem.empty()) {
        const bool refused = _ended && Refused(state) > 0;
        Show(refused ? "Historial: " + LostLine(unsavedCount(), state.refusal) + "." : "");
        return;
    }
    // During the game the athlete is told the game goes on; after it, what is not stored yet.
    const std::size_t unsaved = unsavedCount();
    if (_ended && !(state.idle && _waiting.empty()))
        Show("Historial: " + LostLine(unsaved, Reason(_problem)) + ".");
    else
        Show("Historial: " + Reason(_problem) + ". El juego sigue.");
}

void HistoryRecorder::Show(const std::string& line) {
    if (line == _shown)
        return;
    _shown = line;
    for (const Ref<Text>& status : statusTexts)
        if (Text* text = status.Get())
            text->text = line;
}

}  // namespace Brellix
