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
// return to the start screen a moment after a sign-in succeeds (so the line can be read). While a
// sign-in waits, its button gives way to "Cancelar".
class SignInOutcome : public Component {
  public:
    static constexpr std::string_view SignedInText = "Sesión iniciada";
    static constexpr std::string_view SigningInText = "Iniciando sesión...";
    static constexpr std::string_view SignedOutText = "Sesión cerrada";
    static constexpr std::string_view FailedText = "No se pudo iniciar sesión";
    static constexpr std::string_view CancelledText = "Inicio de sesión cancelado";
    // The line is shown up to this many characters: an answer may be a whole page.
    static constexpr std::size_t ShownServiceCharacters = 160;
    static constexpr float ReturnDelay = 1.5f;  // seconds
    // Longer when the storage warning has just appeared, so it can be read too.
    static constexpr float ReturnDelayWithWarning = 4.0f;

    Ref<Text> line;
    Ref<Text> storageWarning;  // shown when this machine cannot keep the credentials
    Ref<Object> signInButton;  // hidden while a sign-in waits
    Ref<Object> cancelButton;  // shown only while a sign-in waits

    // Wires the line to `login`'s events.
    void Watch(Login& login);

    // Called by the screen's buttons before they reach the Login.
    void SigningIn();
    void SignedOut();
    void Cancelled();

    static std::string ErrorLine(std::string_view serviceText);

  protected:
    void Start() override;

  private:
    void Show(std::string text);
    // Shows the sign-in button or, while waiting, the cancel button.
    void ShowWaiting(bool waiting);
    // Whether the storage warning was shown now for the first time.
    bool RefreshStorageWarning();
    Routine ReturnToStart(float delay);

    Ref<Login> _login;
};

}  // namespace Brellix
