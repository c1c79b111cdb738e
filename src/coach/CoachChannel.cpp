#include "coach/CoachChannel.h"

#include <algorithm>

namespace Brellix {

namespace {

// Answers kept for one console that does not read them.
constexpr std::size_t MaxAnswers = 16;

}  // namespace

bool CoachChannel::Push(Event event) {
    std::lock_guard lock(_mutex);
    const bool command = std::holds_alternative<CoachMessage::Command>(event.what);
    if (command && _events.size() >= MaxCommands)
        return false;
    if (std::holds_alternative<Closed>(event.what))
        _answers.erase(event.console);
    _events.push_back(std::move(event));
    return true;
}

std::vector<CoachChannel::Event> CoachChannel::Take() {
    std::lock_guard lock(_mutex);
    std::vector<Event> events(std::make_move_iterator(_events.begin()),
                              std::make_move_iterator(_events.end()));
    _events.clear();
    return events;
}

std::vector<std::string> CoachChannel::Collect(int console, Sent& sent) {
    std::lock_guard lock(_mutex);
    std::vector<std::string> frames;
    if (sent.state != _stateVersion && !_state.empty()) {
        frames.push_back(_state);
        sent.state = _stateVersion;
    }
    if (sent.game != _game) {
        sent.game = _game;
        sent.trials = 0;
    }
    if (sent.trials < _trials.size()) {
        const std::size_t until = std::min(_trials.size(), sent.trials + TrialsPerFrame);
        std::string frame = "{\"t\":\"trials\",\"game\":" + std::to_string(_game) +
                            ",\"from\":" + std::to_string(sent.trials + 1) + ",\"list\":[";
        for (std::size_t i = sent.trials; i < until; ++i) {
            if (i > sent.trials)
                frame += ',';
            frame += _trials[i];
        }
        frame += "]}";
        frames.push_back(std::move(frame));
        sent.trials = until;
    }
    if (auto found = _answers.find(console); found != _answers.end()) {
        for (std::string& answer : found->second)
            frames.push_back(std::move(answer));
        _answers.erase(found);
    }
    return frames;
}

std::optional<CoachChannel::Document> CoachChannel::GetDocument(DocumentKind kind) const {
    std::lock_guard lock(_mutex);
    auto found = _documents.find(kind);
    if (found == _documents.end())
        return std::nullopt;
    return found->second;
}

void CoachChannel::SetState(std::string json) {
    std::lock_guard lock(_mutex);
    if (json == _state)
        return;
    _state = std::move(json);
    ++_stateVersion;
}

void CoachChannel::BeginGame(long game) {
    std::lock_guard lock(_mutex);
    _game = game;
    _trials.clear();
}

void CoachChannel::AddTrial(std::string json) {
    std::lock_guard lock(_mutex);
    _trials.push_back(std::move(json));
}

void CoachChannel::SendTo(int console, std::string json) {
    std::lock_guard lock(_mutex);
    auto& answers = _answers[console];
    if (answers.size() >= MaxAnswers)
        answers.pop_front();
    answers.push_back(std::move(json));
}

void CoachChannel::SetDocument(DocumentKind kind, Document document) {
    std::lock_guard lock(_mutex);
    _documents[kind] = std::move(document);
}

void CoachChannel::ClearDocument(DocumentKind kind) {
    std::lock_guard lock(_mutex);
    _documents.erase(kind);
}

}  // namespace Brellix
