#pragma once

#include <string_view>

#include "platform/geometry/Rect.h"

namespace Brellix {

class Scene;

// "Cuenta": the privacy agreement, email and password, signing in and out, and the outcome. The
// back key returns to the start screen. Nothing else in the program waits for a sign-in.
class SignInScreen {
  public:
    static constexpr const char* Name = "Cuenta";

    static void Build(Scene& scene);

    // Where the controls go, in the reference layout.
    static Rect EmailRect() { return {80, 450, 560, 100}; }
    static Rect PasswordRect() { return {80, 630, 560, 100}; }
    static Rect SignInRect() { return {80, 780, 560, 110}; }
    static Rect SignOutRect() { return {80, 910, 560, 100}; }
    static Rect BackRect() { return {24, 25, 180, 80}; }
};

}  // namespace Brellix
