#include "platform/net/RateLimitedLog.h"

#include <string>

#include "platform/log/Log.h"

namespace Brellix {

void RateLimitedLog::Warn(std::string_view line) {
    auto now = Clock::now();
    if (_wrote && now - _last < std::chrono::seconds(1)) {
        ++_suppressed;
        return;
    }
    std::string text(line);
    if (_suppressed > 0)
        text += " (" + std::to_string(_suppressed) + " avisos omitidos)";
    Log::Warning(text);
    _wrote = true;
    _last = now;
    _suppressed = 0;
}

}  // namespace Brellix
