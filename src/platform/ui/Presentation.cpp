#include "platform/ui/Presentation.h"

#include "platform/engine/Engine.h"

namespace Brellix {

namespace {

struct State {
    std::uint64_t count = 0;
    std::optional<double> lastAt;
    bool requested = false;
};

// The running engine's: the frames presented are its frames.
State& S() {
    return Engine::Current().Own<State>();
}

}  // namespace

void Presentation::Request() {
    S().requested = true;
}

bool Presentation::TakeRequest() {
    bool requested = S().requested;
    S().requested = false;
    return requested;
}

void Presentation::Presented(double at) {
    ++S().count;
    S().lastAt = at;
}

std::uint64_t Presentation::Count() {
    return S().count;
}

std::optional<double> Presentation::LastAt() {
    return S().lastAt;
}

void Presentation::Reset() {
    S() = State{};
}

}  // namespace Brellix
