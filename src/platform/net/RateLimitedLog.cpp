#include "platform/net/RateLimitedLog.h"

#include <string>

#include "platform/log/Log.h"

namespace Brellix {

bool RateLimitedLog::Due() {
    auto now = Clock::now();
    if (_wrote && now - _last < std::chrono::seconds(1)) {
        ++_suppressed;
        return false;
    }
    _wrote = true;
    _last = now;
    return true;
}

void RateLimitedLog::Write(std::string_view line) {
    std::string text(line);
    if (_suppressed > 0)
        text += " (" + std::to_string(_suppressed) + " avisos omitidos)";
    Log::Warning(text);
    _suppressed = 0;
}

}  // namespace Brellix
