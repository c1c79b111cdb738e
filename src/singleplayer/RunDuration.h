#pragma once

#include <cstdint>

namespace Brellix {

// The length of a card run, 60 x minutes + seconds, in seconds. Worked out in 64 bits: the form
// accepts any number of minutes, so the product may not fit 32.
inline std::int64_t RunDurationSeconds(std::int32_t minutes, std::int32_t seconds) {
    return 60 * static_cast<std::int64_t>(minutes) + seconds;
}

// The shortest wait between two cards, in seconds: a card that changes every frame is a strobe
// (a risk for people sensitive to flashing light) and no drill at all.
inline constexpr std::int32_t MinimumBetweenTime = 1;

}  // namespace Brellix
