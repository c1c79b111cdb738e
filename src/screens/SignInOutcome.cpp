#include "screens/SignInOutcome.h"

#include "account/AccountApi.h"
#include "account/Login.h"
#include "platform/engine/Engine.h"
#include "screens/AppScreens.h"

namespace Brellix {

void SignInOutcome::Watch(Login& login) {
    _login = login;
    login.onSuccess.AddListener(*this, [this] {
        Show(std::string(SignedInText));
        ShowWaiting(false);
        bool warned = RefreshStorageWarning();
        (void)StartRoutine(ReturnToStart(warned ? ReturnDelayWithWarning : ReturnDelay));
    });
    login.onError.AddListener(*this, [this](std::string text) {
        Show(ErrorLine(text));
        ShowWaiting(false);
        RefreshStorageWarning();
    });
}

void SignInOutcome::Start() {
    RefreshStorageWarning();
    ShowWaiting(false);
}

bool SignInOutcome::RefreshStorageWarning() {
    Text* warning = storageWarning.Get();
    if (!warning)
        return false;
    bool shown = _login && !_login->CanStoreCredentials();
    bool appeared = shown && !warning->GetObject().activeSelf();
    warning->GetObject().SetActive(shown);
    return appeared;
}

void SignInOutcome::SigningIn() {
    Show(std::string(SigningInText));
    ShowWaiting(true);
}

void SignInOutcome::SignedOut() {
    Show(std::string(SignedOutText));
}

void SignInOutcome::Cancelled() {
    Show(std::string(CancelledText));
    ShowWaiting(false);
}

void SignInOutcome::ShowWaiting(bool waiting) {
    if (Object* button = signInButton.Get())
        button->SetActive(!waiting);
    if (Object* button = cancelButton.Get())
        button->SetActive(waiting);
}

std::string SignInOutcome::ErrorLine(std::string_view reason) {
    std::string out(FailedText);
    std::string shown = AccountApi::Excerpt(reason, ShownServiceCharacters);
    if (!shown.empty())
        out += ": " + shown;
    return out;
}

void SignInOutcome::Show(std::string text) {
    if (line)
        line->text = std::move(text);
}

Routine SignInOutcome::ReturnToStart(float delay) {
    co_await WaitForSeconds{delay};
    Engine::Current().Screens().Load(AppScreens::StartScreenName);
}

}  // namespace Brellix
