#include "results/ClockText.h"

#include <cmath>
#include <limits>

namespace Brellix {

std::int64_t ClockText::ToDuration(double seconds) {
    // Single precision on the value given, as the clock has always done.
    const float millis = static_cast<float>(seconds) * 1000.0f;
    if (std::isnan(millis))
        return 0;
    constexpr double Limit =
        static_cast<double>(std::numeric_limits<std::int64_t>::max() / TicksPerMillisecond);
    // Exact for any float: adding the half to a float-valued double loses nothing.
    const double whole = std::round(static_cast<double>(millis));
    if (whole >= Limit)
        return static_cast<std::int64_t>(Limit) * TicksPerMillisecond;
    if (whole <= -Limit)
        return -static_cast<std::int64_t>(Limit) * TicksPerMillisecond;
    return static_cast<std::int64_t>(whole) * TicksPerMillisecond;
}

std::string ClockText::Format(std::int64_t ticks) {
    // Magnitude without overflow for the most negative count.
    const std::uint64_t magnitude =
        ticks < 0 ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    const std::uint64_t millis = magnitude / TicksPerMillisecond;
    const auto minutes = static_cast<unsigned>(millis / 60000 % 60);
    const auto seconds = static_cast<unsigned>(millis / 1000 % 60);
    const auto fraction = static_cast<unsigned>(millis % 1000);
    // Written by hand: this runs once per row of every list and workbook.
    const char text[9] = {static_cast<char>('0' + minutes / 10),
                          static_cast<char>('0' + minutes % 10),
                          ':',
                          static_cast<char>('0' + seconds / 10),
                          static_cast<char>('0' + seconds % 10),
                          '.',
                          static_cast<char>('0' + fraction / 100),
                          static_cast<char>('0' + fraction / 10 % 10),
                          static_cast<char>('0' + fraction % 10)};
    return std::string(text, sizeof text);
}

}  // namespace Brellix
