#pragma once

#include <optional>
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
// The stored token is used only while the fields still hold the stored email and password: what
// is typed always wins. A token the service refuses is forgotten, and the sign-in falls back to
// the fields once. One sign-in runs at a time.
//
// Stored: "privacidad" and "email" in the preference store; "jwt" and "password" in the
// protected credential storage only, never anywhere else and never in the log.
class Login : public Component {
  public:
    // Why the sign-in failed, as one short line: the service's own words (an excerpt) when it
    // gave some, otherwise the reason in Spanish.
    using ErrorEvent = Event<std::string>;
    using SuccessEvent = Event<>;
    using DeclinedEvent = Event<>;

    static constexpr std::string_view CannotStoreCredentialsText =
        "No se pueden guardar las credenciales en este equipo";
    static constexpr std::string_view EmptyEmailText = "Escriba su correo electrónico";
    static constexpr std::string_view EmptyPasswordText = "Escriba su contraseña";
    static constexpr std::string_view NotConfiguredText =
        "No hay un servicio de cuentas configurado";
    static constexpr std::string_view InsecureText =
        "La dirección del servicio de cuentas debe empezar por https://";
    static constexpr std::string_view UnreachableText =
        "No se puede conectar con el servicio de cuentas";
    static constexpr std::string_view TimedOutText = "El servicio de cuentas no respondió a tiempo";
    static constexpr std::string_view TooLargeText =
        "La respuesta del servicio de cuentas es demasiado grande";
    static constexpr std::string_view NoTokenText =
        "La respuesta del servicio de cuentas no es una sesión válida";
    static constexpr std::string_view TokenRefusedText =
        "La sesión guardada ya no es válida: vuelva a escribir su contraseña";
    // The service's words are shown and logged up to this many characters.
    static constexpr std::size_t ExcerptCharacters = 120;

    Ref<InputField> inputEmail;
    Ref<InputField> inputPass;  // a Password field: its text is never shown
    Ref<Object> politicaPrivacidad;
    ErrorEvent onError;
    SuccessEvent onSuccess;
    // Raised after the agreement was declined: the screen leaves (nothing else needs an account).
    DeclinedEvent onDeclined;
    bool simulateLogin = false;
    // Time limits of each request to the service.
    WebRequest::Limits requestLimits;

    // Does nothing while a sign-in is under way.
    void LoginUser();
    // Stops the sign-in under way (its request is abandoned); nothing is reported.
    void CancelSignIn();
    void RemoveToken();
    void AcceptAgreement();
    void DeclineAgreement();
    void LoadScene(std::string_view name);
    void LoadScene(int index);

    bool AgreementAccepted() const;
    bool CanStoreCredentials() { return _credentials.Available(); }
    // A sign-in started and not yet ended by onSuccess, onError or CancelSignIn.
    bool SignInRunning() const { return _signInRunning; }

  protected:
    void Start() override;

  private:
    // What the two fields held when the sign-in began.
    struct Credentials {
        std::string email;
        std::string password;
    };
    Routine PostLogin(Credentials typed);
    // `fallback`: the fields, when the token came from the store, so that a refused token leads
    // to one password sign-in with them.
    Routine GetLogin(std::string token, std::optional<Credentials> fallback);
    Routine PostDeviceRegister(std::string token);

    // The secret stored under `key`; nothing when none is, or when it cannot be read (logged).
    std::optional<std::string> Stored(std::string_view key);
    // The stored token, when the fields hold the stored email and password untouched.
    std::optional<std::string> StoredTokenFor(const Credentials& typed);
    // Whether the token check's answer says the service no longer knows the token.
    static bool TokenRefused(const WebRequest& request);
    // The line onError carries for a failed request.
    static std::string FailureText(const WebRequest& request);

    void StoreSignIn(const std::string& token, const std::string& email,
                     const std::string& password);
    // Removes the stored token, password and email (the caller flushes the preferences).
    void ForgetSignIn();
    void Succeed();
    void Fail(const std::string& text);

    PreferenceStore _preferences;
    CredentialStore _credentials;
    bool _signInRunning = false;
};

}  // namespace Brellix
