#pragma once

#include <cstdint>
#include <string>

namespace Brellix {

// Times as the game clock, the results list and the workbook show them: "mm:ss.fff", whole hours
// not shown. A time is first made a duration of 100-ns ticks rounded to whole milliseconds.
class ClockText {
  public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;

    // Seconds times 1000 in single precision, rounded to whole milliseconds with halves away from
    // zero, as ticks. NaN counts as 0; times beyond the tick range stop at its ends. Callers keep
    // times in double and hand over a duration, never a clock reading: single precision is
    // exact enough for a duration's milliseconds, and the display has always been computed so.
    static std::int64_t ToDuration(double seconds);
    // Minutes (0-59), seconds and milliseconds of the duration, cut to whole milliseconds. Like
    // the format it copies, a negative duration shows its magnitude without a sign.
    static std::string Format(std::int64_t ticks);
    static std::string FromSeconds(double seconds) { return Format(ToDuration(seconds)); }
};

}  // namespace Brellix
