#include "screens/SignInOutcome.h"

#include "account/Login.h"
#include "platform/engine/Engine.h"
#include "screens/AppScreens.h"

namespace Brellix {

namespace {

// The first `count` characters of UTF-8 `text` (never cutting a character in two), and whether
// anything was left out.
std::string_view FirstCharacters(std::string_view text, std::size_t count, bool& cut) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;  // a continuation byte belongs to the character before it
        if (characters++ == count) {
            cut = true;
            return text.substr(0, i);
        }
    }
    cut = false;
    return text;
}

}  // namespace

void SignInOutcome::Watch(Login& login) {
    _login = login;
    login.onSuccess.AddListener(*this, [this] {
        Show(std::string(SignedInText));
        (void)StartRoutine(ReturnToStart());
    });
    login.onError.AddListener(*this, [this](std::string text) { Show(ErrorLine(text)); });
}

void SignInOutcome::Start() {
    if (storageWarning)
        storageWarning->GetObject().SetActive(_login && !_login->CanStoreCredentials());
}

void SignInOutcome::SigningIn() {
    Show(std::string(SigningInText));
}

void SignInOutcome::SignedOut() {
    Show(std::string(SignedOutText));
}

std::string SignInOutcome::ErrorLine(std::string_view serviceText) {
    std::string out(FailedText);
    bool cut = false;
    std::string shown(FirstCharacters(serviceText, ShownServiceCharacters, cut));
    for (char& c : shown)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';  // one line on the screen
    if (shown.find_first_not_of(' ') == std::string::npos)
        return out;
    out += ": " + shown;
    if (cut)
        out += "...";
    return out;
}

void SignInOutcome::Show(std::string text) {
    if (line)
        line->text = std::move(text);
}

Routine SignInOutcome::ReturnToStart() {
    co_await WaitForSeconds{ReturnDelay};
    Engine::Current().Screens().Load(AppScreens::StartScreenName);
}

}  // namespace Brellix
