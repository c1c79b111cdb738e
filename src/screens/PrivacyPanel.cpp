#include "screens/PrivacyPanel.h"

#include "account/Login.h"
#include "platform/ui/UiFactory.h"
#include "screens/AppLook.h"

namespace Brellix {

namespace {

constexpr Color Background{0.98f, 0.98f, 1, 1};

}  // namespace

const char* PrivacyPanel::AgreementText() {
    return "Para iniciar sesión, Brellix envía al servicio de cuentas su correo electrónico y su "
           "contraseña, y registra este equipo con un identificador propio de la aplicación, su "
           "nombre y su sistema.\n\n"
           "La contraseña y la clave de la sesión se guardan solo en el almacén protegido del "
           "sistema; el correo, en las preferencias de la aplicación. Ninguno de ellos aparece en "
           "el registro ni se envía a nadie más.\n\n"
           "Los entrenamientos y sus resultados no se envían al servicio de cuentas.\n\n"
           "Si rechaza, vuelve a la pantalla de inicio: la central, el modo remoto y el modo de un "
           "jugador funcionan sin cuenta.";
}

Object& PrivacyPanel::Build(Object& canvas, Login& login) {
    auto& panel = UiFactory::Panel(canvas, "Politica de privacidad", {0, 0, 720, 1280}, Background);
    Object& object = panel.GetObject();
    auto& title = UiFactory::Label(object, "Titulo", {40, 110, 640, 90}, std::string(Title), 52);
    title.bold = true;
    auto& text = UiFactory::Label(object, "Texto", {70, 240, 580, 640}, AgreementText(), 32,
                                  Text::Anchor::UpperLeft);
    text.wrap = true;

    Ref<Login> target(login);
    auto& accept = UiFactory::MakeButton(object, "Aceptar", AcceptRect(), "Aceptar");
    accept.onClick.AddListener(accept, [target] {
        if (target)
            target->AcceptAgreement();
    });
    auto& decline =
        UiFactory::MakeButton(object, "Rechazar", DeclineRect(), "Rechazar", AppLook::Muted);
    decline.onClick.AddListener(decline, [target] {
        if (target)
            target->DeclineAgreement();
    });
    return object;
}

}  // namespace Brellix
