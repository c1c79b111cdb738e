#include "link/TouchReport.h"

#include <algorithm>
#include <cmath>

namespace Brellix {

std::uint64_t TouchReport::Encode(double reactionSeconds, std::uint32_t resolutionMicros,
                                  bool phone) {
    const double micros = std::round(std::max(0.0, reactionSeconds) * 1e6);
    const std::uint64_t reaction = micros >= static_cast<double>(MaxReactionMicros)
                                       ? MaxReactionMicros
                                       : static_cast<std::uint64_t>(micros);
    const std::uint64_t resolution =
        std::clamp<std::uint32_t>(resolutionMicros, 1, MaxResolutionMicros);
    const std::uint64_t payload =
        reaction << 13 | resolution << 1 | ModuleClockFlag | (phone ? PhoneFlag : 0);
    return payload | Signature(payload) << SignatureShift;
}

std::optional<TouchReport::ModuleTiming> TouchReport::Decode(std::uint64_t payload) {
    if ((payload & ModuleClockFlag) == 0 ||
        (payload >> SignatureShift & SignatureMask) != Signature(payload))
        return std::nullopt;
    ModuleTiming timing;
    timing.resolutionMicros =
        std::max<std::uint32_t>(1, static_cast<std::uint32_t>(payload >> 1 & MaxResolutionMicros));
    timing.reactionMicros = payload >> 13 & MaxReactionMicros;
    timing.phone = (payload & PhoneFlag) != 0;
    return timing;
}

}  // namespace Brellix
