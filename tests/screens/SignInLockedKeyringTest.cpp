#include <gtest/gtest.h>

#include <cstdlib>

#include "account/Login.h"
#include "platform/log/Log.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/KeyringFixture.h"
#include "platform/storage/PreferenceStore.h"
#include "screens/SignInOutcome.h"
#include "screens/SignInScreenFixture.h"

namespace Brellix::Testing {
namespace {

// A Secret Service that answers but cannot store: its default collection is locked, and with no
// display nobody can unlock it. (Each test of this program gets a keyring of its own.)
class SignInLockedKeyring : public SignInScreenTest {
  protected:
    LogCapture log;

    void SetUp() override {
        RequireKeyringSession();
        SignInScreenTest::SetUp();
        ASSERT_EQ(std::system("dbus-send --session --print-reply --dest=org.freedesktop.secrets "
                              "/org/freedesktop/secrets org.freedesktop.Secret.Service.Lock "
                              "array:objpath:/org/freedesktop/secrets/collection/login "
                              ">/dev/null"),
                  0);
        ASSERT_TRUE(PreferenceStore().SetInt("privacidad", 1));
    }
};

TEST_F(SignInLockedKeyring, SignInSucceedsAndTheScreenSaysNothingCouldBeKept) {
    server.Answer("POST", "/api/login", {{200, "jwt=tok-cerrado-42"}});
    server.Answer("GET", "/api/login", {{200, "ok"}});
    Open(SignInScreen::Name);
    EXPECT_FALSE(Shown("Sin almacen")) << "the service answers: nothing is known yet";

    Widget<InputField>("Correo").EndEdit("ana@example.com");
    Widget<InputField>("Contrasena").EndEdit("clave-cerrada");
    Press("Iniciar sesion");
    ASSERT_TRUE(StepUntil([&] { return Outcome() == SignInOutcome::SignedInText; })) << Outcome();
    EXPECT_TRUE(Shown("Sin almacen"));
    EXPECT_EQ(Widget<Text>("Sin almacen").text, Login::CannotStoreCredentialsText);
    EXPECT_EQ(log.Count(Login::CannotStoreCredentialsText), 1) << "one warning";
    EXPECT_EQ(log.Count("No se puede guardar la credencial"), 0);

    Step(SignInOutcome::ReturnDelay + 0.1);
    Step();
    EXPECT_EQ(engine.Screens().CurrentName(), SignInScreen::Name)
        << "the warning stays long enough to be read";

    CredentialStore keyring;
    EXPECT_EQ(Secret(keyring, "jwt"), std::nullopt);
    EXPECT_EQ(Secret(keyring, "password"), std::nullopt);
    EXPECT_FALSE(PreferenceStore().HasKey("email")) << "the three items together or none";
}

}  // namespace
}  // namespace Brellix::Testing
