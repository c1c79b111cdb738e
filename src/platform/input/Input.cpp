#include "platform/input/Input.h"

#include <array>

#include "platform/engine/Engine.h"

namespace Brellix {

namespace {

constexpr auto KeyCount = static_cast<std::size_t>(KeyCode::Count);

struct ButtonState {
    bool physical = false;  // as the latest report left it
    bool pressedSince = false;
    bool releasedSince = false;
    // What the current frame sees.
    bool held = false;
    bool down = false;
    bool up = false;

    void Press() {
        if (!physical)
            pressedSince = true;
        physical = true;
    }
    void Release() {
        if (physical)
            releasedSince = true;
        physical = false;
    }
    void Latch() {
        down = pressedSince;
        up = releasedSince;
        held = physical;
        pressedSince = releasedSince = false;
    }
};

struct State {
    ButtonState fire1;
    std::array<ButtonState, KeyCount> keys;
    Vector2 pointer;
    float scrollSince = 0;
    float scroll = 0;
    std::optional<double> pressAtSince;
    std::optional<double> pressAt;
};

// The running engine's: the input belongs to the frames it runs.
State& S() {
    return Engine::Current().Own<State>();
}

ButtonState* Button(std::string_view name) {
    return name == Input::Fire1 ? &S().fire1 : nullptr;
}

ButtonState& Key(KeyCode key) {
    return S().keys[static_cast<std::size_t>(key)];
}

}  // namespace

bool Input::GetButtonDown(std::string_view button) {
    auto* b = Button(button);
    return b && b->down;
}

bool Input::GetButton(std::string_view button) {
    auto* b = Button(button);
    return b && b->held;
}

bool Input::GetButtonUp(std::string_view button) {
    auto* b = Button(button);
    return b && b->up;
}

Vector2 Input::mousePosition() {
    return S().pointer;
}

Vector2 Input::mouseScrollDelta() {
    return {0, S().scroll};
}

bool Input::GetKeyDown(KeyCode key) {
    return Key(key).down;
}

bool Input::GetKey(KeyCode key) {
    return Key(key).held;
}

void Input::PointerMoved(Vector2 position) {
    S().pointer = position;
}

void Input::PointerPressed(Vector2 position, std::optional<double> at) {
    S().pointer = position;
    S().fire1.Press();
    S().pressAtSince = at;
}

std::optional<double> Input::LastPressAt() {
    return S().pressAt;
}

void Input::PointerReleased(Vector2 position) {
    S().pointer = position;
    S().fire1.Release();
}

void Input::Scrolled(float steps) {
    S().scrollSince += steps;
}

void Input::KeyPressed(KeyCode key) {
    Key(key).Press();
}

void Input::KeyReleased(KeyCode key) {
    Key(key).Release();
}

void Input::BeginFrame() {
    auto& s = S();
    s.fire1.Latch();
    for (auto& k : s.keys)
        k.Latch();
    s.scroll = s.scrollSince;
    s.scrollSince = 0;
    if (s.fire1.down)
        s.pressAt = s.pressAtSince;
}

void Input::Reset() {
    S() = State{};
}

}  // namespace Brellix
