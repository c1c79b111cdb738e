#include "game/MemoryJudge.h"

#include <algorithm>

namespace Brellix {

namespace {
using Reason = Secuencia::FailReason;
// Rounding of frame times: a time-out due now is not early by it.
constexpr double Slack = 1e-6;
}  // namespace

void MemoryJudge::Reset() {
    Clear();
    _length = FirstLength;
    _roundsEnded = 0;
}

void MemoryJudge::Clear() {
    _phase = Phase::Idle;
    _sequence.clear();
    _shown = _step = 0;
}

int MemoryJudge::Expected() const {
    return _phase == Phase::Recall ? _sequence[_step].index : -1;
}

void MemoryJudge::Begin(std::vector<Step> sequence) {
    _sequence = std::move(sequence);
    _shown = _step = 0;
    _phase = _sequence.empty() ? Phase::Idle : Phase::Showing;
}

std::optional<int> MemoryJudge::NextShown() {
    if (_phase != Phase::Showing || _shown >= _sequence.size())
        return std::nullopt;
    return _sequence[_shown++].index;
}

void MemoryJudge::StartRecall(double armedAt) {
    if (_phase != Phase::Showing)
        return;
    _phase = Phase::Recall;
    _step = 0;
    _armedAt = armedAt;
}

Secuencia MemoryJudge::Stamped(Secuencia record, int position) const {
    record.round = _roundsEnded + 1;
    record.position = position;
    record.length = static_cast<int>(_sequence.size());
    return record;
}

MemoryJudge::Verdict MemoryJudge::EndRound(Outcome outcome, Secuencia record,
                                           std::optional<std::uint16_t> feedback) {
    ++_roundsEnded;
    if (outcome == Outcome::Won)
        ++_length;
    Clear();
    return {outcome, record, feedback};
}

MemoryJudge::Verdict MemoryJudge::OnTouch(const TouchJudge::Touch& touch) {
    if (_phase != Phase::Recall)
        return {};
    const Step& expected = _sequence[_step];
    TouchJudge step;
    step.SetRules(_rules);
    step.Arm({expected.index, expected.peerId, _armedAt});
    TouchJudge::Verdict v = step.OnTouch(touch);
    Secuencia record = Stamped(*v.record, static_cast<int>(_step) + 1);
    if (record.failReason != Reason::None)
        return EndRound(Outcome::Lost, record, v.feedback);
    if (++_step == _sequence.size())
        return EndRound(Outcome::Won, record, v.feedback);
    _armedAt = touch.frameTime;
    return {Outcome::Next, record, v.feedback};
}

MemoryJudge::Verdict MemoryJudge::OnTimeOut(double now, bool expectedAnswered) {
    if (_phase != Phase::Recall || now - _armedAt + Slack < _rules.timeout)
        return {};
    const int position = static_cast<int>(_step) + 1;
    if (!expectedAnswered) {
        const Secuencia silent(_sequence[_step].index, -1, Reason::Unanswered);
        return EndRound(Outcome::Dropped, Stamped(silent, position), std::nullopt);
    }
    const Secuencia late(_sequence[_step].index, -1, Reason::Timeout);
    return EndRound(Outcome::Lost, Stamped(late, position), std::nullopt);
}

MemoryJudge::Verdict MemoryJudge::OnModuleLost(int index) {
    if (_phase == Phase::Idle)
        return {};
    // In the show every step is still to come; in the recall, the expected one and those after.
    const std::size_t from = _phase == Phase::Recall ? _step : 0;
    auto needed =
        std::find_if(_sequence.begin() + static_cast<std::ptrdiff_t>(from), _sequence.end(),
                     [index](const Step& s) { return s.index == index; });
    if (needed == _sequence.end())
        return {};
    const int position = static_cast<int>(needed - _sequence.begin()) + 1;
    const Secuencia dropped(index, -1, Reason::Disconnected);
    return EndRound(Outcome::Dropped, Stamped(dropped, position), std::nullopt);
}

}  // namespace Brellix
