#include "results/ResultRow.h"

#include "results/ClockText.h"

namespace Brellix {

ResultRow::ResultRow(int secuenciaNro, Secuencia::FailReason failReason, float time)
    : _sequence(secuenciaNro), _status(failReason) {
    if (_status == Secuencia::FailReason::None)
        _timeSpan = ClockText::ToDuration(time);
}

std::string_view ResultRow::StatusText() const {
    const auto index = static_cast<std::size_t>(_status);
    return index < STATUS_STRING.size() ? STATUS_STRING[index] : std::string_view();
}

std::string ResultRow::TimeText() const {
    if (_status != Secuencia::FailReason::None)
        return "-";
    return ClockText::Format(_timeSpan);
}

}  // namespace Brellix
