#pragma once

#include <cstdint>
#include <optional>

namespace Brellix {

// When frames reach the screen, as the front end reports it right after presenting each one:
// the moment a player can first see what a frame drew. Without a front end nothing is reported.
class Presentation {
  public:
    // `at`: the engine's clock, in seconds.
    static void Presented(double at);
    // Frames presented so far.
    static std::uint64_t Count();
    // When the last one was; none before the first.
    static std::optional<double> LastAt();
    static void Reset();
};

}  // namespace Brellix
