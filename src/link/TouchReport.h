#pragma once

#include <cstdint>
#include <optional>

namespace Brellix {

// The payload of a touch report (ColorGame, LetterGame or NumberGame from a module). Today's
// hardware sends 0: the hub times the touch by its own stamps. A module that times the touch
// itself sets bit 0 and states its measurement and resolution in the bits above it.
class TouchReport {
  public:
    // What a module measured: from showing its light to the touch.
    struct ModuleTiming {
        std::uint64_t reactionMicros = 0;
        std::uint32_t resolutionMicros = 1;
        bool phone = false;  // measured by a phone's browser page (a phone pod)

        double ReactionSeconds() const { return static_cast<double>(reactionMicros) / 1e6; }
        double ResolutionMs() const { return static_cast<double>(resolutionMicros) / 1e3; }
    };

    static constexpr std::uint64_t ModuleClockFlag = 1;
    static constexpr std::uint32_t MaxResolutionMicros = 0xFFF;         // bits 1-12
    static constexpr std::uint64_t MaxReactionMicros = 0xFFFF'FFFFull;  // bits 13-44
    static constexpr std::uint64_t PhoneFlag = std::uint64_t{1} << 45;

    // The report of a module that measured `reactionSeconds` itself with `resolutionMicros`
    // (1..4095; out-of-range values are clamped, a reaction past the field stops at its end);
    // `phone` marks a phone pod's page as the one that measured.
    static std::uint64_t Encode(double reactionSeconds, std::uint32_t resolutionMicros,
                                bool phone = false);
    // The module's measurement, or none for a report the hub has to time (bit 0 clear).
    static std::optional<ModuleTiming> Decode(std::uint64_t payload);
};

}  // namespace Brellix
