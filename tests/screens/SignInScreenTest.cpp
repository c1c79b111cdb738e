#include <gtest/gtest.h>

#include "account/Login.h"
#include "platform/storage/PreferenceStore.h"
#include "screens/PrivacyPanel.h"
#include "screens/SignInOutcome.h"
#include "screens/SignInScreenFixture.h"

namespace Brellix::Testing {
namespace {

// A machine without a session bus: no Secret Service, so no credential is ever kept.
class SignInWithoutKeyring : public SignInScreenTest {
  protected:
    void SetUp() override {
        home.WithoutSessionBus();
        SignInScreenTest::SetUp();
    }
    void Accept() {
        Open(SignInScreen::Name);
        Press("Politica de privacidad/Aceptar");
    }
    void Type(const std::string& email, const std::string& password) {
        Widget<InputField>("Correo").EndEdit(email);
        Widget<InputField>("Contrasena").EndEdit(password);
    }
};

TEST_F(SignInWithoutKeyring, EveryStartScreenEntryOpensItsScreenWithNoSignIn) {
    int entries = 0;
    for (const AppScreens::Screen& screen : AppScreens::All()) {
        if (screen.menuLabel.empty())
            continue;
        SCOPED_TRACE(screen.name);
        ++entries;
        Open(AppScreens::StartScreenName);
        Press(screen.name);
        Step();
        EXPECT_EQ(engine.Screens().CurrentName(), screen.name);
    }
    EXPECT_GE(entries, 1);
    EXPECT_TRUE(server.Requests().empty()) << "opening a screen asks the service nothing";
}

TEST_F(SignInWithoutKeyring, AgreementCoversTheScreenUntilAcceptedAndDecliningLeavesOnlyIt) {
    Open(SignInScreen::Name);
    ASSERT_TRUE(Shown("Politica de privacidad"));
    Press("Politica de privacidad/Rechazar");
    Step();
    EXPECT_FALSE(engine.QuitRequested()) << "the hub, the remote and the drills need no account";
    EXPECT_EQ(engine.Screens().CurrentName(), AppScreens::StartScreenName);
    EXPECT_EQ(PreferenceStore().GetInt("privacidad"), 0);

    Open(SignInScreen::Name);
    ASSERT_TRUE(Shown("Politica de privacidad")) << "declined: asked again";
    Press("Politica de privacidad/Aceptar");
    EXPECT_FALSE(Shown("Politica de privacidad"));
    EXPECT_EQ(PreferenceStore().GetInt("privacidad"), 1);
    Open(SignInScreen::Name);
    EXPECT_FALSE(Shown("Politica de privacidad"));
}

TEST_F(SignInWithoutKeyring, FieldsAreAnEmailFieldAndAPasswordFieldShowingNoText) {
    Accept();
    Type("ana@example.com", "secreta");
    EXPECT_EQ(Widget<InputField>("Correo").DisplayText(), "ana@example.com");
    EXPECT_EQ(Widget<InputField>("Contrasena").DisplayText(), "*******");
    Widget<InputField>("Correo").EndEdit("ana ñ@x@y");
    EXPECT_EQ(Widget<InputField>("Correo").text, "ana@xy") << "an address holds one @, no spaces";
}

TEST_F(SignInWithoutKeyring, OutcomeLineForEachAnswerAndOnlySuccessReturnsToTheStart) {
    struct Case {
        std::string name;
        std::string url;  // empty: the scripted service
        int loginStatus;
        std::string loginAnswer;
        std::string line;
        bool returns;
    };
    for (const Case& c : {
             Case{"accepted", "", 200, "token=abc", "Sesión iniciada", true},
             Case{"refused with a text", "", 401, "Clave incorrecta",
                  "No se pudo iniciar sesión: Clave incorrecta", false},
             Case{"refused without a text", "", 500, "",
                  "No se pudo iniciar sesión: El servicio de cuentas respondió con el código 500",
                  false},
             Case{"no service", "https://nadie.example", 0, "",
                  "No se pudo iniciar sesión: No se puede conectar con el servicio de cuentas",
                  false},
             Case{"not configured", std::string(AccountConfig::DefaultUrl), 0, "",
                  "No se pudo iniciar sesión: No hay un servicio de cuentas configurado", false},
         }) {
        SCOPED_TRACE(c.name);
        AccountConfig::Url() = c.url.empty() ? server.Url() : c.url;
        server.Answer("POST", "/api/login", {{c.loginStatus, c.loginAnswer}});
        server.Answer("GET", "/api/login", {{200, "ok"}});
        Accept();
        Type("ana@example.com", "secreta");
        Widget<Button>("Iniciar sesion").OnPointerClick();
        if (Outcome() == SignInOutcome::SigningInText) {  // an answer to wait for
            EXPECT_TRUE(Shown("Cancelar"));
            EXPECT_FALSE(Shown("Iniciar sesion")) << "no second press while waiting";
            EXPECT_TRUE(StepUntil([&] { return Outcome() != SignInOutcome::SigningInText; }));
        }
        EXPECT_TRUE(Shown("Iniciar sesion"));
        EXPECT_FALSE(Shown("Cancelar"));
        EXPECT_EQ(Outcome(), c.line);
        EXPECT_EQ(engine.Screens().CurrentName(), SignInScreen::Name) << "the line is shown first";
        Step(SignInOutcome::ReturnDelay + 0.1);
        Step();
        EXPECT_EQ(engine.Screens().CurrentName(),
                  c.returns ? AppScreens::StartScreenName : SignInScreen::Name);
    }
    auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].body, R"({ "email": "ana@example.com", "password": "secreta" })")
        << "the fields' texts are what is sent";
}

TEST_F(SignInWithoutKeyring, EmptyFieldsAreNamedAndCancelStopsTheWait) {
    server.Answer("POST", "/api/login", {ScriptedWebService::Reply::Silent()});
    Accept();
    Type("", "secreta");
    Press("Iniciar sesion");
    EXPECT_EQ(Outcome(), "No se pudo iniciar sesión: Escriba su correo electrónico");
    Type("ana@example.com", "");
    Press("Iniciar sesion");
    EXPECT_EQ(Outcome(), "No se pudo iniciar sesión: Escriba su contraseña");

    Type("ana@example.com", "secreta");
    Press("Iniciar sesion");
    ASSERT_TRUE(Shown("Cancelar"));
    StepFrames(3);
    Press("Cancelar");
    Step();
    EXPECT_EQ(Outcome(), SignInOutcome::CancelledText);
    EXPECT_TRUE(Shown("Iniciar sesion"));
    EXPECT_EQ(server.Abandoned(), 1) << "the request went with the cancel";
    StepFrames(5);
    EXPECT_EQ(Outcome(), SignInOutcome::CancelledText) << "nothing reported afterwards";
}

TEST_F(SignInWithoutKeyring, VolverReturnsToTheStartScreen) {
    Accept();
    Press("Volver");
    Step();
    EXPECT_EQ(engine.Screens().CurrentName(), AppScreens::StartScreenName);
}

TEST_F(SignInWithoutKeyring, SignOutClearsThePasswordAndSaysSo) {
    Accept();
    Type("ana@example.com", "secreta");
    Press("Cerrar sesion");
    EXPECT_EQ(Outcome(), SignInOutcome::SignedOutText);
    EXPECT_EQ(Widget<InputField>("Contrasena").text, "");
    EXPECT_EQ(Widget<InputField>("Correo").text, "ana@example.com");
}

TEST_F(SignInWithoutKeyring, SaysTheCredentialsCannotBeKeptHere) {
    Accept();
    EXPECT_TRUE(Shown("Sin almacen"));
    EXPECT_EQ(Widget<Text>("Sin almacen").text, Login::CannotStoreCredentialsText);
}

TEST_F(SignInWithoutKeyring, BackKeyReturnsToTheStartScreenEvenOverTheAgreement) {
    for (bool accepted : {false, true}) {
        SCOPED_TRACE(accepted ? "accepted" : "agreement shown");
        if (accepted)
            Accept();
        else
            Open(SignInScreen::Name);
        Input::KeyPressed(KeyCode::Escape);
        Step();
        Input::KeyReleased(KeyCode::Escape);
        Step();
        EXPECT_EQ(engine.Screens().CurrentName(), AppScreens::StartScreenName);
        EXPECT_FALSE(engine.QuitRequested());
    }
}

TEST(SignInOutcomeLine, ReasonIsShownOnOneLineWithoutControlsAndCutWhenLong) {
    const std::string failed = "No se pudo iniciar sesión";
    std::string longText;
    for (int i = 0; i < 400; ++i)
        longText += "ñ";
    std::string first160;
    for (int i = 0; i < 160; ++i)
        first160 += "ñ";
    struct Case {
        std::string service;
        std::string line;
    };
    for (const Case& c : {
             Case{"", failed},
             Case{"  \n", failed},
             Case{"Cuenta bloqueada", failed + ": Cuenta bloqueada"},
             Case{"Error\r\ndetalle", failed + ": Error detalle"},
             Case{"\x1b[1mnegrita\x07\x7f", failed + ": [1mnegrita"},
             Case{"ma\xffl", failed + ": mal"},
             Case{longText, failed + ": " + first160 + "…"},
             Case{first160, failed + ": " + first160},
         }) {
        SCOPED_TRACE(c.service.substr(0, 20));
        EXPECT_EQ(SignInOutcome::ErrorLine(c.service), c.line);
    }
}

}  // namespace
}  // namespace Brellix::Testing
