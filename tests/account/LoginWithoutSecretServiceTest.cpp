#include <gtest/gtest.h>

#include "account/LoginFixture.h"
#include "platform/storage/PreferenceStore.h"

namespace Brellix::Testing {
namespace {

// A machine with no session bus, hence no Secret Service (and under X, no bus may be launched).
class LoginWithoutSecretService : public LoginTest {
  protected:
    void SetUp() override {
        home.WithoutSessionBus();
        LoginTest::SetUp();
    }
};

TEST_F(LoginWithoutSecretService, SignInWorksButNothingSecretIsRememberedAnywhere) {
    ServiceAccepts("token=token-secreto-321");
    OpenScreen();
    EXPECT_FALSE(login->CanStoreCredentials());
    EXPECT_EQ(log.Count(Login::CannotStoreCredentialsText), 1);

    login->AcceptAgreement();
    login->inputEmail->text = "ana@example.com";
    login->inputPass->text = "clave-secreta-654";
    login->LoginUser();
    FinishSignIns();
    EXPECT_EQ(outcomes->successes, 1);
    EXPECT_EQ(server.Count("GET", "/api/login"), 1) << "the token is used for this sign-in";

    login->LoginUser();
    FinishSignIns(2);
    EXPECT_EQ(outcomes->successes, 2);
    EXPECT_EQ(server.Count("POST", "/api/login"), 2) << "no token was remembered";

    PreferenceStore preferences;
    EXPECT_EQ(preferences.GetInt("privacidad"), 1) << "the plain store still works";
    EXPECT_FALSE(preferences.HasKey("email")) << "the three items are kept together or not at all";
    Reopen();
    EXPECT_EQ(login->inputEmail->text, "");
    EXPECT_EQ(login->inputPass->text, "");

    auto files = TempHome::FilesUnder(home.Root());
    EXPECT_FALSE(files.empty());
    for (auto& file : files) {
        std::string content = TempHome::Read(file);
        EXPECT_EQ(content.find("clave-secreta-654"), std::string::npos) << file;
        EXPECT_EQ(content.find("token-secreto-321"), std::string::npos) << file;
    }
    EXPECT_EQ(log.Count(Login::CannotStoreCredentialsText), 2) << "one warning per screen";
}

TEST_F(LoginWithoutSecretService, AnAgreementThatCannotBeKeptIsSaidOnTheScreenAndAskedAgain) {
    std::filesystem::create_directories(PreferenceStore::DefaultFile());  // a folder in its place
    OpenScreen();
    login->AcceptAgreement();
    EXPECT_FALSE(panel->activeSelf()) << "accepted for this run";
    ASSERT_EQ(outcomes->errors.size(), 1u);
    EXPECT_EQ(outcomes->errors[0].rfind("No se pueden guardar las preferencias en " +
                                            PreferenceStore::DefaultFile().string(),
                                        0),
              0u)
        << outcomes->errors[0];
    Reopen();
    EXPECT_TRUE(panel->activeSelf()) << "nothing was kept: it is asked again";
}

TEST_F(LoginWithoutSecretService, RemoveTokenAndAStoredEmailChangeNothing) {
    PreferenceStore preferences;
    EXPECT_TRUE(preferences.SetString("email", "ana@example.com"));
    OpenScreen();
    EXPECT_EQ(login->inputEmail->text, "") << "an email without its password fills nothing";
    login->RemoveToken();
    EXPECT_EQ(preferences.GetString("email"), "ana@example.com");
}

}  // namespace
}  // namespace Brellix::Testing
