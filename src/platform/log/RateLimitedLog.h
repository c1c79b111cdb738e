#pragma once

#include <concepts>
#include <string_view>

#include "platform/engine/Clock.h"
#include "platform/log/Log.h"

namespace Brellix {

// A log line that outside input can repeat at network speed (a discovery request, a dropped
// datagram): written at most once per interval of its clock, with the number of lines held back
// since the last one, so no sender can fill the disk through the log.
class RateLimitedLog {
  public:
    // Warnings at most once a second of the process's monotonic time.
    RateLimitedLog();
    // Lines of `level` at most once per `interval` seconds of `clock`, which must outlive this.
    RateLimitedLog(const Clock& clock, LogLevel level, double interval = 1.0);

    // Writes the line `makeLine()` returns; it is only built when it will be written.
    template <std::invocable F>
    void Write(F&& makeLine) {
        if (Due())
            Emit(makeLine());
    }
    // The same, for warnings.
    template <std::invocable F>
    void Warn(F&& makeLine) {
        Write(std::forward<F>(makeLine));
    }

    // True at most once per interval; each false answer counts as a line held back. For a report
    // of another kind that must not repeat faster than the log.
    bool Due();

    // Lines held back since the last one written.
    long Suppressed() const { return _suppressed; }

  private:
    void Emit(std::string_view line);

    const Clock* _clock;
    LogLevel _level;
    double _interval;
    double _last = 0;
    bool _wrote = false;
    long _suppressed = 0;
};

}  // namespace Brellix
