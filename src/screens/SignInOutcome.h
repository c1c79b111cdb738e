#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Text.h"

namespace Brellix {

class Login;

// The sign-in screen's outcome line: what the last sign-in or sign-out did, in words, and the
// return to the start screen a moment after a sign-in succeeds (so the line can be read).
class SignInOutcome : public Component {
  public:
    static constexpr std::string_view SignedInText = "Sesión iniciada";
    static constexpr std::string_view SigningInText = "Iniciando sesión...";
    static constexpr std::string_view SignedOutText = "Sesión cerrada";
    static constexpr std::string_view FailedText = "No se pudo iniciar sesión";
    // The service's text is shown up to this many characters: an answer may be a whole page.
    static constexpr std::size_t ShownServiceCharacters = 160;
    static constexpr float ReturnDelay = 1.5f;  // seconds

    Ref<Text> line;
    Ref<Text> storageWarning;  // shown when this machine cannot keep the credentials

    // Wires the line to `login`'s events.
    void Watch(Login& login);

    // Called by the screen's buttons before they reach the Login.
    void SigningIn();
    void SignedOut();

    static std::string ErrorLine(std::string_view serviceText);

  protected:
    void Start() override;

  private:
    void Show(std::string text);
    Routine ReturnToStart();

    Ref<Login> _login;
};

}  // namespace Brellix
