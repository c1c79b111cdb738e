#pragma once

#include <cstdint>
#include <optional>

namespace Brellix {

// When frames reach the screen, as the front end reports it right after presenting each one:
// the moment a player can first see what a frame drew. Without a front end nothing is reported.
// A front end that skips frames whose picture is already on the screen presents the current
// frame anyway when it was asked to, so "the first frame presented after X" is well defined.
class Presentation {
  public:
    // Asks for the current frame to be presented, changed or not.
    static void Request();
    // Whether it was asked since the last call (the front end, once a frame).
    static bool TakeRequest();

    // `at`: the engine's clock, in seconds.
    static void Presented(double at);
    // Frames presented so far.
    static std::uint64_t Count();
    // When the last one was; none before the first.
    static std::optional<double> LastAt();
    static void Reset();
};

}  // namespace Brellix
