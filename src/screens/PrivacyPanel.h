#pragma once

#include <string_view>

#include "platform/geometry/Rect.h"

namespace Brellix {

class Login;
class Object;

// The privacy agreement over the whole sign-in screen, with "Aceptar" and "Rechazar". It covers
// the fields, so nothing else can be pressed until the user has chosen.
class PrivacyPanel {
  public:
    static constexpr std::string_view Title = "Política de privacidad";
    static const char* AgreementText();

    // Adds the panel to `canvas` (as its last child, drawn on top), wired to `login`.
    static Object& Build(Object& canvas, Login& login);

    static Rect AcceptRect() { return {80, 930, 560, 110}; }
    static Rect DeclineRect() { return {80, 1070, 560, 110}; }
};

}  // namespace Brellix
