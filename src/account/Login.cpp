#include "account/Login.h"

#include "account/AccountApi.h"
#include "platform/engine/Engine.h"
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
    std::optional<std::string> password = _credentials.Get(PasswordKey);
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
    _preferences.SetInt(AgreementKey, 1);
    if (politicaPrivacidad)
        politicaPrivacidad->SetActive(false);
}

void Login::DeclineAgreement() {
    _preferences.SetInt(AgreementKey, 0);
    Engine::Current().Quit();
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
    ++_signInsRunning;
    if (std::optional<std::string> token = _credentials.Get(TokenKey)) {
        (void)StartRoutine(GetLogin(std::move(*token)));
    } else {
        (void)StartRoutine(PostLogin(TextOf(inputEmail), TextOf(inputPass)));
    }
}

void Login::RemoveToken() {
    if (!_credentials.Get(TokenKey))
        return;
    ForgetSignIn();
    _preferences.Flush();
}

Routine Login::PostLogin(std::string email, std::string password) {
    WebRequest request = AccountApi::ForThisDevice().PasswordSignIn(email, password);
    request.SetLimits(requestLimits);
    co_await request.Send();
    if (!AccountApi::Succeeded(request)) {
        Log::Info("Error en Login: " + request.Text());
        Fail(request.Text());
        co_return;
    }
    std::optional<std::string> token = AccountApi::TokenFrom(request.Text());
    if (!token) {
        // The answer itself is not logged: it may be a token in a form we cannot read.
        Log::Info("Error en Login: la respuesta no contiene un token");
        Fail(request.Text());
        co_return;
    }
    StoreSignIn(*token, email, password);
    (void)StartRoutine(GetLogin(std::move(*token)));
}

Routine Login::GetLogin(std::string token) {
    WebRequest request = AccountApi::ForThisDevice().TokenCheck(token);
    request.SetLimits(requestLimits);
    co_await request.Send();
    if (AccountApi::Succeeded(request)) {
        Succeed();
    } else if (!request.IsNetworkError() && request.ResponseCode() == 403) {
        // The service knows the account but not this device: register it.
        (void)StartRoutine(PostDeviceRegister(std::move(token)));
    } else {
        Fail(request.Text());  // the stored token stays; the next sign-in tries it again
    }
}

Routine Login::PostDeviceRegister(std::string token) {
    WebRequest request = AccountApi::ForThisDevice().DeviceRegistration(token);
    request.SetLimits(requestLimits);
    co_await request.Send();
    if (AccountApi::Succeeded(request)) {
        Succeed();
    } else {
        Fail(request.Text());
    }
}

void Login::StoreSignIn(const std::string& token, const std::string& email,
                        const std::string& password) {
    // The three items go together: without protected storage none of them is kept.
    if (_credentials.Set(TokenKey, token) && _credentials.Set(PasswordKey, password)) {
        _preferences.SetString(EmailKey, email);
    } else {
        ForgetSignIn();
    }
    _preferences.Flush();
}

void Login::ForgetSignIn() {
    _credentials.Remove(TokenKey);
    _credentials.Remove(PasswordKey);
    _preferences.DeleteKey(EmailKey);
}

void Login::Succeed() {
    --_signInsRunning;
    onSuccess.Invoke();  // last: a listener may leave the screen
}

void Login::Fail(const std::string& text) {
    --_signInsRunning;
    onError.Invoke(text);
}

}  // namespace Brellix
