#include "screens/SignInScreen.h"

#include "account/Login.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UiFactory.h"
#include "screens/AppLook.h"
#include "screens/AppScreens.h"
#include "screens/PrivacyPanel.h"
#include "screens/SignInOutcome.h"
#include "services/UIUtils.h"

namespace Brellix {

namespace {

constexpr Color FieldBorder{0.80f, 0.82f, 0.88f, 1};
constexpr Color WarningColor{0.70f, 0.25f, 0.05f, 1};

// A caption above a field, and the field on a thin frame so it stands out from the background.
InputField& LabelledField(Object& canvas, const char* name, const char* caption, Rect rect,
                          InputField::ContentType type) {
    UiFactory::Label(canvas, std::string(name) + " etiqueta", {rect.x, rect.y - 60, rect.width, 50},
                     caption, 32, Text::Anchor::MiddleLeft);
    UiFactory::Panel(canvas, std::string(name) + " borde",
                     {rect.x - 3, rect.y - 3, rect.width + 6, rect.height + 6}, FieldBorder)
        .cornerRadius = 10;
    return UiFactory::MakeInputField(canvas, name, rect, {}, type);
}

}  // namespace

void SignInScreen::Build(Scene& scene) {
    Object& canvas = scene.Add(UiFactory::MakeCanvas("Canvas"));
    UiFactory::Panel(canvas, "Fondo", {0, 0, 720, 1280}, AppLook::Background);
    UiFactory::Panel(canvas, "Banda", {0, 0, 720, 220}, AppLook::Accent);
    auto& title = UiFactory::Label(canvas, "Titulo", {0, 60, 720, 110}, Name, 80);
    title.bold = true;
    title.color = Color::White();
    UiFactory::Label(canvas, "Aviso", {60, 240, 600, 110},
                     "La central, el modo remoto y el modo de un jugador funcionan sin cuenta. "
                     "Inicie sesión para registrar este equipo en su cuenta.",
                     30);

    auto& email = LabelledField(canvas, "Correo", "Correo electrónico", EmailRect(),
                                InputField::ContentType::EmailAddress);
    auto& password = LabelledField(canvas, "Contrasena", "Contraseña", PasswordRect(),
                                   InputField::ContentType::Password);
    email.nextField = password;
    password.nextField = email;
    auto& signIn = UiFactory::MakeButton(canvas, "Iniciar sesion", SignInRect(), "Iniciar sesión",
                                         AppLook::Accent);
    auto& cancel =
        UiFactory::MakeButton(canvas, "Cancelar", SignInRect(), "Cancelar", AppLook::Muted);
    auto& backButton =
        UiFactory::MakeButton(canvas, "Volver", BackRect(), "Volver", AppLook::Muted);
    auto& signOut = UiFactory::MakeButton(canvas, "Cerrar sesion", SignOutRect(), "Cerrar sesión",
                                          AppLook::Muted);
    auto& line = UiFactory::Label(canvas, "Resultado", {60, 1030, 600, 110}, "", 32);
    auto& warning = UiFactory::Label(canvas, "Sin almacen", {60, 1150, 600, 90},
                                     std::string(Login::CannotStoreCredentialsText), 30);
    warning.color = WarningColor;
    warning.GetObject().SetActive(false);

    auto& login = canvas.AddComponent<Login>();
    login.inputEmail = email;
    login.inputPass = password;
    auto& outcome = canvas.AddComponent<SignInOutcome>();
    outcome.line = line;
    outcome.storageWarning = warning;
    outcome.signInButton = signIn.GetObject();
    outcome.cancelButton = cancel.GetObject();
    outcome.Watch(login);
    // Last, so it is drawn over everything and takes every press while shown.
    login.politicaPrivacidad = PrivacyPanel::Build(canvas, login);

    auto& navigation = canvas.AddComponent<UIUtils>();
    Ref<UIUtils> back(navigation);
    auto leave = [back] {
        if (back)
            back->LoadScene(AppScreens::StartScreenName);
    };
    navigation.onBack.AddListener(navigation, leave);
    backButton.onClick.AddListener(navigation, leave);
    // Declining the agreement only closes this screen: nothing else needs an account.
    login.onDeclined.AddListener(navigation, leave);

    Ref<Login> account(login);
    Ref<SignInOutcome> shown(outcome);
    Ref<InputField> passwordField(password);
    auto submit = [account, shown] {
        if (!account || !shown || account->SignInRunning())
            return;  // a second press while waiting does nothing
        shown->SigningIn();
        account->LoginUser();
    };
    signIn.onClick.AddListener(signIn, submit);
    email.onSubmit.AddListener(login, submit);
    password.onSubmit.AddListener(login, submit);
    cancel.onClick.AddListener(cancel, [account, shown] {
        if (!account || !shown || !account->SignInRunning())
            return;
        account->CancelSignIn();
        shown->Cancelled();
    });
    signOut.onClick.AddListener(signOut, [account, shown, passwordField] {
        if (!account || !shown)
            return;
        account->RemoveToken();
        if (passwordField)
            passwordField->text.clear();
        shown->SignedOut();
    });
}

}  // namespace Brellix
