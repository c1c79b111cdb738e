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
    // zero, as ticks. NaN counts as 0; times beyond the tick range stop at its ends.
    static std::int64_t ToDuration(float seconds);
    // Minutes (0-59), seconds and milliseconds of the duration, cut to whole milliseconds. Like
    // the format it copies, a negative duration shows its magnitude without a sign.
    static std::string Format(std::int64_t ticks);
    static std::string FromSeconds(float seconds) { return Format(ToDuration(seconds)); }
};

}  // namespace Brellix
