#include "results/ResultRow.h"

#include "results/ClockText.h"

namespace Brellix {

ResultRow::ResultRow(const Secuencia& secuencia)
    : ResultRow(secuencia.nro, secuencia.failReason, secuencia.time) {
    _round = secuencia.round;
    _position = secuencia.position;
    _length = secuencia.length;
    _player = secuencia.player;
    _virtualModule = secuencia.virtualModule;
    if (Timed()) {
        _clock = secuencia.clock;
        _uncertaintyMs = secuencia.uncertaintyMs;
        _rttMs = secuencia.rttMs;
        _frameTime = secuencia.frameTime;
    }
}

ResultRow::ResultRow(int secuenciaNro, Secuencia::FailReason failReason, double time)
    : _sequence(secuenciaNro), _status(failReason) {
    if (Timed()) {
        _timeSpan = ClockText::ToDuration(time);
        _seconds = time;
    }
}

bool ResultRow::Timed() const {
    using Reason = Secuencia::FailReason;
    return _status == Reason::None || _status == Reason::Anticipation ||
           _status == Reason::Commission;
}

std::string_view ResultRow::StatusText() const {
    const auto index = static_cast<std::size_t>(_status);
    return index < STATUS_STRING.size() ? STATUS_STRING[index] : std::string_view();
}

std::string ResultRow::TimeText() const {
    if (!Timed())
        return "-";
    return ClockText::Format(_timeSpan);
}

std::string_view ResultRow::ClockMarkOf(Secuencia::Clock clock) {
    switch (clock) {
        case Secuencia::Clock::Module:
            return "M";
        case Secuencia::Clock::Hub:
            return "C";
        case Secuencia::Clock::Frame:
            return "F";
        case Secuencia::Clock::Phone:
            return "T";
    }
    return "";
}

std::string_view ResultRow::ClockMark() const {
    return Timed() ? ClockMarkOf(_clock) : std::string_view();
}

}  // namespace Brellix
