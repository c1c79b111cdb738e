#include "account/Login.h"

#include "account/AccountApi.h"
#include "platform/log/Log.h"
#include "services/UIUtils.h"

namespace Brellix {
namespace {

constexpr std::string_view AgreementKey = "privacidad";
constexpr std::string_view EmailKey = "email";
constexpr std::string_view PasswordKey = "password";
constexpr std::string_view TokenKey = "jwt";

// A field missing from the layout reads as empty, as an empty field would be sent.
std::string TextOf(const Ref<InputField>& field) {
    return field ? field->text : std::string();
}

}  // namespace

void Login::Start() {
    if (politicaPrivacidad)
        politicaPrivacidad->SetActive(!AgreementAccepted());
    // Finds out now whether credentials can be kept, so the screen can say so from the start.
    if (!_credentials.Available())
        return;
    std::optional<std::string> email = _preferences.GetString(EmailKey);
    if (!email)
        return;
    std::optional<std::string> password = Stored(PasswordKey);
    if (password && inputEmail && inputPass) {
        inputEmail->text = *email;
        inputPass->text = *password;
    }
}

bool Login::AgreementAccepted() const {
    std::optional<int> flag = _preferences.GetInt(AgreementKey);
    return flag.value_or(0) != 0;
}

void Login::AcceptAgreement() {
    // Not kept, the agreement is asked for again at the next start: the screen says why.
    if (Status kept = _preferences.SetInt(AgreementKey, 1); kept.IsError())
        onError.Invoke(kept.GetError().message);
    if (politicaPrivacidad)
        politicaPrivacidad->SetActive(false);
}

void Login::DeclineAgreement() {
    Log::WarningIf(_preferences.SetInt(AgreementKey, 0));
    onDeclined.Invoke();
}

void Login::LoadScene(std::string_view name) {
    UIUtils::LoadScene(name);
}

void Login::LoadScene(int index) {
    UIUtils::LoadScene(index);
}

void Login::LoginUser() {
    if (simulateLogin) {
        onSuccess.Invoke();
        return;
    }
    if (_signInRunning)
        return;  // the first press is being answered
    Credentials typed{TextOf(inputEmail), TextOf(inputPass)};
    if (std::optional<std::string> token = StoredTokenFor(typed)) {
        _signInRunning = true;
        (void)StartRoutine(GetLogin(std::move(*token), std::move(typed)));
        return;
    }
    // Checked here, so nothing is sent that the service can only refuse.
    if (typed.email.find_first_not_of(' ') == std::string::npos) {
        onError.Invoke(std::string(EmptyEmailText));
        return;
    }
    if (typed.password.empty()) {
        onError.Invoke(std::string(EmptyPasswordText));
        return;
    }
    _signInRunning = true;
    (void)StartRoutine(PostLogin(std::move(typed)));
}

void Login::CancelSignIn() {
    if (!_signInRunning)
        return;
    StopAllRoutines();  // the requests live in the routines: they end with them
    _signInRunning = false;
}

void Login::RemoveToken() {
    if (!Stored(TokenKey))
        return;
    ForgetSignIn();
    Log::WarningIf(_preferences.Flush());
}

std::optional<std::string> Login::Stored(std::string_view key) {
    if (!_credentials.Reachable())
        return std::nullopt;  // said once, when found out
    auto secret = _credentials.Get(key);
    if (secret.IsError()) {
        Log::Warning(secret.GetError().message);
        return std::nullopt;
    }
    return secret.ReleaseValue();
}

std::optional<std::string> Login::StoredTokenFor(const Credentials& typed) {
    std::optional<std::string> token = Stored(TokenKey);
    if (!token)
        return std::nullopt;
    if (_preferences.GetString(EmailKey) != typed.email || Stored(PasswordKey) != typed.password)
        return std::nullopt;  // someone typed other credentials: they sign in with those
    return token;
}

Routine Login::PostLogin(Credentials typed) {
    WebRequest request = AccountApi::ForThisDevice().PasswordSignIn(typed.email, typed.password);
    request.SetLimits(requestLimits);
    co_await request.Send();
    if (!AccountApi::Succeeded(request)) {
        std::string text = FailureText(request);
        Log::Info("Error en Login: " + text);
        Fail(text);
        co_return;
    }
    // Only a plain 200 carries a token: a redirect or "204 No Content" is no sign-in.
    std::optional<std::string> token =
        request.ResponseCode() == 200 ? AccountApi::TokenFrom(request.Text()) : std::nullopt;
    if (!token) {
        // The answer itself is not logged: it may be a token in a form we cannot read.
        Log::Info("Error en Login: la respuesta no contiene un token (código " +
                  std::to_string(request.ResponseCode()) + ", " +
                  std::to_string(request.Text().size()) + " bytes)");
        Fail(std::string(NoTokenText));
        co_return;
    }
    StoreSignIn(*token, typed.email, typed.password);
    (void)StartRoutine(GetLogin(std::move(*token), std::nullopt));
}

Routine Login::GetLogin(std::string token, std::optional<Credentials> fallback) {
    WebRequest request = AccountApi::ForThisDevice().TokenCheck(token);
    request.SetLimits(requestLimits);
    co_await request.Send();
    if (AccountApi::Succeeded(request)) {
        Succeed();
    } else if (!request.IsNetworkError() && request.ResponseCode() == 403) {
        // The service knows the account but not this device: register it.
        (void)StartRoutine(PostDeviceRegister(std::move(token)));
    } else if (TokenRefused(request)) {
        // Kept, it would be refused on every later attempt: forget it and use the fields once.
        Log::Info("Login: el servicio rechazó la sesión guardada (código " +
                  std::to_string(request.ResponseCode()) + ")");
        ForgetSignIn();
        Log::WarningIf(_preferences.Flush());
        if (fallback && !fallback->email.empty() && !fallback->password.empty())
            (void)StartRoutine(PostLogin(std::move(*fallback)));
        else
            Fail(std::string(TokenRefusedText));
    } else {
        Fail(FailureText(request));  // the service may be down: the stored token stays
    }
}

Routine Login::PostDeviceRegister(std::string token) {
    WebRequest request = AccountApi::ForThisDevice().DeviceRegistration(token);
    request.SetLimits(requestLimits);
    co_await request.Send();
    if (AccountApi::Succeeded(request)) {
        Succeed();
    } else {
        Fail(FailureText(request));
    }
}

bool Login::TokenRefused(const WebRequest& request) {
    if (request.IsNetworkError())
        return false;
    long code = request.ResponseCode();
    // 403 is an unknown device; 408 and 429 say "later", not "never".
    return code >= 400 && code < 500 && code != 403 && code != 408 && code != 429;
}

std::string Login::FailureText(const WebRequest& request) {
    switch (request.GetFailure()) {
        case WebRequest::Failure::NotConfigured:
            return std::string(NotConfiguredText);
        case WebRequest::Failure::Insecure:
            return std::string(InsecureText);
        case WebRequest::Failure::Unreachable:
            return std::string(UnreachableText);
        case WebRequest::Failure::TimedOut:
            return std::string(TimedOutText);
        case WebRequest::Failure::TooLarge:
            return std::string(TooLargeText);
        case WebRequest::Failure::None:
            break;
    }
    std::string words = AccountApi::Excerpt(request.Text(), ExcerptCharacters);
    if (!words.empty())
        return words;
    return "El servicio de cuentas respondió con el código " +
           std::to_string(request.ResponseCode());
}

void Login::StoreSignIn(const std::string& token, const std::string& email,
                        const std::string& password) {
    // The three items go together: without protected storage none of them is kept. A store
    // that fails (a locked keyring) counts as none from then on, and the screen says so
    // (CanStoreCredentials), as the store's one warning does in the log.
    Status kept = _credentials.Set(TokenKey, token);
    if (!kept.IsError())
        kept = _credentials.Set(PasswordKey, password);
    if (!kept.IsError()) {
        kept = _preferences.SetString(EmailKey, email);
        Log::WarningIf(kept);
    }
    if (kept.IsError())
        ForgetSignIn();
    Log::WarningIf(_preferences.Flush());
}

void Login::ForgetSignIn() {
    if (_credentials.Reachable()) {
        Log::WarningIf(_credentials.Remove(TokenKey));
        Log::WarningIf(_credentials.Remove(PasswordKey));
    }
    Log::WarningIf(_preferences.DeleteKey(EmailKey));
}

void Login::Succeed() {
    _signInRunning = false;
    onSuccess.Invoke();  // last: a listener may leave the screen
}

void Login::Fail(const std::string& text) {
    _signInRunning = false;
    onError.Invoke(text);
}

}  // namespace Brellix
