#pragma once

#include <cstdint>
#include <optional>

namespace Brellix {

// The payload of a touch report (ColorGame, LetterGame or NumberGame from a module). Today's
// hardware sends 0: the hub times the touch by its own stamps. A module that times the touch
// itself sets bit 0, states its measurement and resolution in the bits above it, and signs them
// in bits 46-59, so that whatever else a firmware puts in a payload is never taken for a time.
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
    static constexpr int SignatureShift = 46;  // bits 46-59
    static constexpr std::uint64_t SignatureMask = 0x3FFF;

    // The signature of bits 0-45 of a payload: the top 14 bits of their 64-bit product with
    // 0x9E3779B97F4A7C15.
    static constexpr std::uint64_t Signature(std::uint64_t payload) {
        constexpr std::uint64_t Signed = (std::uint64_t{1} << SignatureShift) - 1;
        return (payload & Signed) * 0x9E3779B97F4A7C15ull >> (64 - 14);
    }

    // The report of a module that measured `reactionSeconds` itself with `resolutionMicros`
    // (1..4095; out-of-range values are clamped, a reaction past the field stops at its end);
    // `phone` marks a phone pod's page as the one that measured.
    static std::uint64_t Encode(double reactionSeconds, std::uint32_t resolutionMicros,
                                bool phone = false);
    // The module's measurement, or none for a report the hub has to time (bit 0 clear, or
    // bits 46-59 not the signature of the rest).
    static std::optional<ModuleTiming> Decode(std::uint64_t payload);
};

}  // namespace Brellix
