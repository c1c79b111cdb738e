#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/InputField.h"
#include "platform/web/WebRequest.h"

namespace Brellix {

// The logic of the sign-in screen: the privacy agreement, signing in with the stored token or
// with email and password, and registering the device when the service asks for it.
//
// The screen wires its widgets to it: the two text fields to `inputEmail` and `inputPass` (Start
// may fill them from the stored sign-in; LoginUser reads them), the agreement panel to
// `politicaPrivacidad`, its buttons to the public operations, and its outcome line to `onSuccess`
// and `onError`. CanStoreCredentials() tells it whether to show CannotStoreCredentialsText.
//
// Stored: "privacidad" and "email" in the preference store; "jwt" and "password" in the
// protected credential storage only, never anywhere else and never in the log.
class Login : public Component {
  public:
    using ErrorEvent = Event<std::string>;  // the answer's text, empty when none came
    using SuccessEvent = Event<>;

    static constexpr std::string_view CannotStoreCredentialsText =
        "No se pueden guardar las credenciales en este equipo";

    Ref<InputField> inputEmail;
    Ref<InputField> inputPass;  // a Password field: its text is never shown
    Ref<Object> politicaPrivacidad;
    ErrorEvent onError;
    SuccessEvent onSuccess;
    bool simulateLogin = false;
    // Time limits of each request to the service.
    WebRequest::Limits requestLimits;

    void LoginUser();
    void RemoveToken();
    void AcceptAgreement();
    void DeclineAgreement();
    void LoadScene(std::string_view name);
    void LoadScene(int index);

    bool AgreementAccepted() const;
    bool CanStoreCredentials() { return _credentials.Available(); }
    // Sign-ins started and not yet ended by onSuccess or onError.
    int SignInsRunning() const { return _signInsRunning; }

  protected:
    void Start() override;

  private:
    Routine PostLogin(std::string email, std::string password);
    Routine GetLogin(std::string token);
    Routine PostDeviceRegister(std::string token);

    void StoreSignIn(const std::string& token, const std::string& email,
                     const std::string& password);
    // Removes the stored token, password and email (the caller flushes the preferences).
    void ForgetSignIn();
    void Succeed();
    void Fail(const std::string& text);

    PreferenceStore _preferences;
    CredentialStore _credentials;
    int _signInsRunning = 0;
};

}  // namespace Brellix
