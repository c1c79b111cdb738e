#include "platform/log/RateLimitedLog.h"

#include <string>

#include "platform/text/Plural.h"

namespace Brellix {

namespace {

const Clock& ProcessClock() {
    static const MonotonicClock clock;
    return clock;
}

}  // namespace

RateLimitedLog::RateLimitedLog() : RateLimitedLog(ProcessClock(), LogLevel::Warning) {}

RateLimitedLog::RateLimitedLog(const Clock& clock, LogLevel level, double interval)
    : _clock(&clock), _level(level), _interval(interval) {}

bool RateLimitedLog::Due() {
    const double now = _clock->Now();
    if (_wrote && now - _last < _interval) {
        ++_suppressed;
        return false;
    }
    _wrote = true;
    _last = now;
    return true;
}

void RateLimitedLog::Emit(std::string_view line) {
    std::string text(line);
    if (_suppressed > 0)
        text += " (" +
                Plural::Count(_suppressed, "línea parecida omitida", "líneas parecidas omitidas") +
                ")";
    Log::Write(_level, text);
    _suppressed = 0;
}

}  // namespace Brellix
