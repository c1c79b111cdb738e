#include <gtest/gtest.h>

#include <random>

#include "account/LoginFixture.h"
#include "platform/device/DeviceInfo.h"
#include "platform/json/Json.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/KeyringFixture.h"
#include "platform/storage/PreferenceStore.h"

namespace Brellix::Testing {
namespace {

class LoginKeyringTest : public LoginTest {
  protected:
    CredentialStore keyring;
    PreferenceStore preferences;

    void SetUp() override {
        RequireKeyringSession();
        LoginTest::SetUp();
    }
    void TearDown() override {
        if (keyring.Available()) {
            EXPECT_TRUE(keyring.Remove("jwt"));
            EXPECT_TRUE(keyring.Remove("password"));
        }
        LoginTest::TearDown();
    }

    void ExpectNothingStored() {
        EXPECT_EQ(Secret(keyring, "jwt"), std::nullopt);
        EXPECT_EQ(Secret(keyring, "password"), std::nullopt);
        EXPECT_FALSE(preferences.HasKey("email"));
    }
    void StoreSignIn(const std::string& token, const std::string& email,
                     const std::string& password) {
        ASSERT_TRUE(keyring.Set("jwt", token));
        ASSERT_TRUE(keyring.Set("password", password));
        ASSERT_TRUE(preferences.SetString("email", email));
    }
    std::string TokenCheckTarget(const std::string& escapedToken) const {
        return "/api/login?jwt=" + escapedToken + "&uuid=" + DeviceInfo().DeviceUniqueIdentifier() +
               "&device_type=Linux";
    }
};

// Agreement

TEST_F(LoginKeyringTest, AgreementPanelShowsUntilAcceptedOnEveryLaterStart) {
    OpenScreen();
    EXPECT_TRUE(panel->activeSelf()) << "first start ever";
    EXPECT_FALSE(login->AgreementAccepted());
    login->AcceptAgreement();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(preferences.GetInt("privacidad"), 1);
    for (int start = 0; start < 2; ++start) {
        Reopen();
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(login->AgreementAccepted());
    }
}

TEST_F(LoginKeyringTest, DecliningLeavesTheProgramRunningAndTheAgreementShowsAgainNextStart) {
    OpenScreen();
    int declined = 0;
    login->onDeclined.AddListener(*outcomes, [&] { ++declined; });
    login->DeclineAgreement();
    EXPECT_EQ(declined, 1);
    EXPECT_FALSE(engine.QuitRequested());
    EXPECT_EQ(preferences.GetInt("privacidad"), 0);
    Reopen();
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(LoginKeyringTest, StoredFlagDecidesThePanel) {
    struct Case {
        std::optional<int> flag;
        bool shown;
    };
    for (const Case& c :
         {Case{std::nullopt, true}, Case{0, true}, Case{1, false}, Case{2, false}}) {
        SCOPED_TRACE(c.flag ? std::to_string(*c.flag) : "absent");
        if (c.flag)
            EXPECT_TRUE(preferences.SetInt("privacidad", *c.flag));
        else
            EXPECT_TRUE(preferences.DeleteKey("privacidad"));
        OpenScreen();
        EXPECT_EQ(panel->activeSelf(), c.shown);
        login->GetObject().Destroy();
        Step();
    }
}

// Start

TEST_F(LoginKeyringTest, StoredEmailAndPasswordFillTheFieldsOnlyWhenBothAreThere) {
    struct Case {
        std::string name;
        bool email, password, filled;
    };
    for (const Case& c : {Case{"both", true, true, true}, Case{"only email", true, false, false},
                          Case{"only password", false, true, false}}) {
        SCOPED_TRACE(c.name);
        if (c.email) {
            EXPECT_TRUE(preferences.SetString("email", "ana@example.com"));
        }
        if (c.password) {
            EXPECT_TRUE(keyring.Set("password", "clave guardada"));
        }
        Object& root = scene().CreateRoot("Cuenta");
        Login& screen = root.AddComponent<Login>();
        AddFields(root, screen);
        screen.inputEmail->text = "del layout";
        screen.inputPass->text = "";
        Step();
        EXPECT_EQ(screen.inputEmail->text, c.filled ? "ana@example.com" : "del layout");
        EXPECT_EQ(screen.inputPass->text, c.filled ? "clave guardada" : "");
        EXPECT_TRUE(screen.CanStoreCredentials());
        root.Destroy();
        EXPECT_TRUE(preferences.DeleteKey("email"));
        EXPECT_TRUE(keyring.Remove("password"));
    }
}

// Password sign-in

TEST_F(LoginKeyringTest, PasswordSignInSendsExactRequestsStoresTogetherAndSurvivesARestart) {
    ServiceAccepts("token=abc.def");
    OpenScreen();
    login->inputEmail->text = "ana@example.com";
    login->inputPass->text = "pw";
    login->LoginUser();
    EXPECT_TRUE(login->SignInRunning());
    FinishSignIns();
    EXPECT_EQ(outcomes->successes, 1);
    EXPECT_TRUE(outcomes->errors.empty());
    EXPECT_FALSE(login->SignInRunning());

    auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/login");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body, R"({ "email": "ana@example.com", "password": "pw" })");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target, TokenCheckTarget("abc.def"));
    EXPECT_EQ(requests[1].body, "");

    Reopen();
    EXPECT_EQ(Secret(keyring, "jwt"), "abc.def");
    EXPECT_EQ(Secret(keyring, "password"), "pw");
    EXPECT_EQ(preferences.GetString("email"), "ana@example.com");
    EXPECT_EQ(login->inputEmail->text, "ana@example.com");
    EXPECT_EQ(login->inputPass->text, "pw");
}

TEST_F(LoginKeyringTest, TokenIsTheTextBetweenTheFirstAndSecondEquals) {
    struct Case {
        std::string answer;
        std::string token;
        std::string escaped;
    };
    for (const Case& c : {Case{"jwt=eyJ.abc", "eyJ.abc", "eyJ.abc"}, Case{"a=b=c", "b", "b"},
                          Case{"=solo", "solo", "solo"}, Case{"t=x&y%\r\n", "x&y%", "x%26y%25"}}) {
        SCOPED_TRACE(c.answer);
        ServiceAccepts(c.answer);
        OpenScreen();
        login->inputEmail->text = "ana@example.com";
        login->inputPass->text = "pw";
        login->LoginUser();
        FinishSignIns();
        EXPECT_EQ(outcomes->successes, 1);
        EXPECT_EQ(Secret(keyring, "jwt"), c.token);
        auto requests = Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().target, TokenCheckTarget(c.escaped));
        EXPECT_EQ(requests.back().params.count("jwt"), 1u);
        EXPECT_EQ(requests.back().params.find("jwt")->second, c.token);

        login->RemoveToken();
        login->GetObject().Destroy();
        Step();
    }
}

// Only a 200 whose body is shaped like a token signs in: a Wi-Fi portal's page, random bytes or
// an oversized answer give a clear line and store nothing.
TEST_F(LoginKeyringTest, OnlyATokenShapedAnswerSignsIn) {
    std::string random;
    std::mt19937 bytes(7);
    for (int i = 0; i < 600; ++i)
        random += static_cast<char>(bytes() % 256);
    random += "=abc=";  // holds an "=" with text after it, as the old rule wanted
    const std::string portal =
        "<html><head><meta http-equiv=\"refresh\" content=\"0; url=http://portal.local/\">"
        "</head><body>Acepta las condiciones del Wi-Fi</body></html>";
    struct Case {
        std::string name;
        ScriptedWebService::Reply reply;
    };
    for (const Case& c : {Case{"no equals", {200, "sin token"}}, Case{"nothing after", {200, "v="}},
                          Case{"empty", {200, ""}}, Case{"portal page", {200, portal}},
                          Case{"random bytes", {200, random}}, Case{"spaces", {200, "t=a b"}},
                          Case{"not 200", {201, "jwt=abc"}},
                          Case{"too long", {200, "t=" + std::string(9000, 'a')}}}) {
        SCOPED_TRACE(c.name);
        server.Answer("POST", "/api/login", {c.reply});
        OpenScreen();
        login->inputEmail->text = "ana@example.com";
        login->inputPass->text = "pw";
        login->LoginUser();
        FinishSignIns();
        EXPECT_EQ(outcomes->errors, std::vector<std::string>{std::string(Login::NoTokenText)});
        EXPECT_EQ(outcomes->successes, 0);
        ExpectNothingStored();
        login->GetObject().Destroy();
        Step();
    }
    EXPECT_EQ(server.Count("GET", "/api/login"), 0);
    EXPECT_EQ(log.Count("Error en Login: la respuesta no contiene un token"), 8);
}

TEST_F(LoginKeyringTest, QuotesAndBackslashesReachTheServiceEscapedInWellFormedJson) {
    ServiceAccepts();
    OpenScreen();
    login->inputEmail->text = "a\"b\\c@example.com";
    login->inputPass->text = "l\xc3\xadnea\n\t\x01 \"fin\"";
    login->LoginUser();
    FinishSignIns();
    auto requests = Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].body, R"({ "email": "a\"b\\c@example.com", "password": "l)"
                                "\xc3\xad"
                                R"(nea\n\t\u0001 \"fin\"" })");
    auto parsed = Json::Parse(requests[0].body);
    ASSERT_FALSE(parsed.IsError()) << parsed.GetError().message;
    EXPECT_EQ(parsed->String("email"), login->inputEmail->text);
    EXPECT_EQ(parsed->String("password"), login->inputPass->text);
}

TEST_F(LoginKeyringTest, EmptyFieldsAreRefusedBeforeAnythingIsSent) {
    ServiceAccepts();
    OpenScreen();
    struct Case {
        std::string email, password;
        std::string_view line;
    };
    for (const Case& c :
         {Case{"", "pw", Login::EmptyEmailText}, Case{"  ", "pw", Login::EmptyEmailText},
          Case{"ana@example.com", "", Login::EmptyPasswordText}}) {
        SCOPED_TRACE(c.email + "/" + c.password);
        outcomes->errors.clear();
        login->inputEmail->text = c.email;
        login->inputPass->text = c.password;
        login->LoginUser();
        EXPECT_EQ(outcomes->errors, std::vector<std::string>{std::string(c.line)});
        EXPECT_FALSE(login->SignInRunning());
    }
    FinishSignIns(0);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(LoginKeyringTest, PasswordSignInThatFailsSaysWhyLogsAndStoresNothing) {
    using Reply = ScriptedWebService::Reply;
    struct Case {
        std::string name;
        std::string url;
        std::optional<ScriptedWebService::Reply> reply;
        std::string text;
    };
    for (const Case& c :
         {Case{"refused", server.Url(), ScriptedWebService::Reply{401, "clave mala"}, "clave mala"},
          Case{"server error", server.Url(), ScriptedWebService::Reply{500, ""},
               "El servicio de cuentas respondió con el código 500"},
          Case{"closed port", server.Url(), Reply::Refused(), std::string(Login::UnreachableText)},
          Case{"never answers", server.Url(), Reply::Silent(), std::string(Login::TimedOutText)},
          Case{"answers too late", server.Url(), Reply{200, "jwt=tarde", 0, 0.6},
               std::string(Login::TimedOutText)},
          Case{"connection breaks", server.Url(), Reply::Broken("jwt=a medias", 0.1),
               std::string(Login::UnreachableText)},
          Case{"unconfigured address", std::string(AccountConfig::DefaultUrl), std::nullopt,
               std::string(Login::NotConfiguredText)},
          Case{"plain http elsewhere", "http://cuentas.example.com", std::nullopt,
               std::string(Login::InsecureText)}}) {
        SCOPED_TRACE(c.name);
        if (c.reply)
            server.Answer("POST", "/api/login", {*c.reply});
        AccountConfig::Url() = c.url;
        LogCapture lines;
        OpenScreen();
        login->inputEmail->text = "ana@example.com";
        login->inputPass->text = "secreta";
        login->LoginUser();
        FinishSignIns();
        ASSERT_EQ(outcomes->errors.size(), 1u);
        EXPECT_EQ(outcomes->errors[0], c.text);
        EXPECT_EQ(outcomes->successes, 0);
        ASSERT_EQ(lines.Count("Error en Login: "), 1);
        EXPECT_TRUE(std::any_of(lines.Lines().begin(), lines.Lines().end(), [&](auto& line) {
            return line.text == "Error en Login: " + c.text;
        }));
        ExpectNothingStored();
        login->GetObject().Destroy();
        Step();
    }
}

// Error answers are read only up to a limit, and what is shown and logged of them is one short
// line without control characters.
TEST_F(LoginKeyringTest, HugeAndControlFilledErrorAnswersAreBounded) {
    server.Answer("POST", "/api/login", {{500, "", 200u * 1024 * 1024}});
    OpenScreen();
    login->inputEmail->text = "ana@example.com";
    login->inputPass->text = "pw";
    std::uintmax_t logBefore =
        std::filesystem::exists(logFile) ? std::filesystem::file_size(logFile) : 0;
    login->LoginUser();
    FinishSignIns();
    EXPECT_EQ(outcomes->errors, std::vector<std::string>{std::string(Login::TooLargeText)});
    EXPECT_LT(server.StreamedBytes(), 16u * 1024 * 1024) << "the transfer was aborted";
    EXPECT_LT(std::filesystem::file_size(logFile) - logBefore, 1024u);

    std::string hostile = "Error\x1b[31m rojo\r\n\tcon\x07 campana\x01" + std::string(5000, 'z');
    server.Answer("POST", "/api/login", {{400, hostile}});
    login->LoginUser();
    FinishSignIns(2);
    ASSERT_EQ(outcomes->errors.size(), 2u);
    const std::string& line = outcomes->errors[1];
    EXPECT_TRUE(line.starts_with("Error[31m rojo con campana")) << line;
    EXPECT_TRUE(line.ends_with("…")) << line;
    EXPECT_LE(line.size(), Login::ExcerptCharacters + 4);
    for (unsigned char c : line)
        EXPECT_TRUE(c >= 0x20 && c != 0x7F) << static_cast<int>(c);
    EXPECT_LT(std::filesystem::file_size(logFile) - logBefore, 2048u);
}

// Token check and device registration

// The stored token stands for the stored credentials only: typed ones sign in as typed.
TEST_F(LoginKeyringTest, TypedCredentialsWinOverTheStoredToken) {
    struct Case {
        std::string name, email, password;
        bool tokenUsed;
    };
    for (const Case& c : {Case{"untouched", "ana@example.com", "pw", true},
                          Case{"another email", "otro@example.com", "pw", false},
                          Case{"another password", "ana@example.com", "mala", false}}) {
        SCOPED_TRACE(c.name);
        StoreSignIn("guardado", "ana@example.com", "pw");
        server.Answer("POST", "/api/login", {{401, "clave incorrecta"}});
        server.Answer("GET", "/api/login", {{200, "ok"}});
        int before = static_cast<int>(Requests().size());
        OpenScreen();
        EXPECT_EQ(login->inputEmail->text, "ana@example.com") << "filled from the store";
        login->inputEmail->text = c.email;
        login->inputPass->text = c.password;
        login->LoginUser();
        FinishSignIns();
        auto requests = Requests();
        ASSERT_EQ(requests.size(), before + 1u);
        if (c.tokenUsed) {
            EXPECT_EQ(requests.back().method, "GET");
            EXPECT_EQ(requests.back().target, TokenCheckTarget("guardado"));
            EXPECT_EQ(outcomes->successes, 1);
        } else {
            EXPECT_EQ(requests.back().method, "POST");
            EXPECT_EQ(requests.back().body,
                      "{ \"email\": \"" + c.email + "\", \"password\": \"" + c.password + "\" }");
            EXPECT_EQ(outcomes->errors, std::vector<std::string>{"clave incorrecta"})
                << "not signed in as the previous user";
        }
        login->GetObject().Destroy();
        Step();
    }
}

TEST_F(LoginKeyringTest, UnknownDeviceIsRegisteredOnceAndCountsAsSignedIn) {
    StoreSignIn("tok", "ana@example.com", "pw");
    server.Answer("GET", "/api/login", {{403, "dispositivo desconocido"}, {200, "ok"}});
    server.Answer("POST", "/api/devices", {{200, "registrado"}});
    OpenScreen();
    login->LoginUser();
    FinishSignIns();
    EXPECT_EQ(outcomes->successes, 1);
    EXPECT_TRUE(outcomes->errors.empty());
    EXPECT_EQ(server.Count("GET", "/api/login"), 1) << "no second token check";
    ASSERT_EQ(server.Count("POST", "/api/devices"), 1);
    auto registration = Requests().back();
    EXPECT_EQ(registration.Header("Content-Type"), "application/json");
    EXPECT_EQ(registration.body, "{ \"jwt\": \"tok\", \"uuid\": \"" +
                                     DeviceInfo().DeviceUniqueIdentifier() +
                                     "\", \"device_name\": \"" + DeviceInfo::DeviceName() +
                                     "\", \"device_type\": \"Linux\" }");
}

TEST_F(LoginKeyringTest, RefusedRegistrationReportsTheServicesText) {
    StoreSignIn("tok", "ana@example.com", "pw");
    server.Answer("GET", "/api/login", {{403, ""}});
    server.Answer("POST", "/api/devices", {{409, "demasiados dispositivos"}});
    OpenScreen();
    login->LoginUser();
    FinishSignIns();
    EXPECT_EQ(outcomes->successes, 0);
    EXPECT_EQ(outcomes->errors, std::vector<std::string>{"demasiados dispositivos"});
}

// The service restarted and forgot its tokens: the refused one is removed and the stored
// credentials sign in again, once.
TEST_F(LoginKeyringTest, ARefusedTokenIsRemovedAndTheFieldsAreUsedOnce) {
    StoreSignIn("viejo", "ana@example.com", "pw");
    server.Answer("GET", "/api/login", {{401, "token desconocido"}, {200, "ok"}});
    server.Answer("POST", "/api/login", {{200, "jwt=nuevo"}});
    OpenScreen();
    login->LoginUser();
    FinishSignIns();
    EXPECT_EQ(outcomes->successes, 1);
    EXPECT_TRUE(outcomes->errors.empty());
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, TokenCheckTarget("viejo"));
    EXPECT_EQ(requests[1].body, R"({ "email": "ana@example.com", "password": "pw" })");
    EXPECT_EQ(requests[2].target, TokenCheckTarget("nuevo"));
    EXPECT_EQ(Secret(keyring, "jwt"), "nuevo");

    // Refused again, and the password with it: one fallback only, then the reason.
    server.Answer("GET", "/api/login", {{401, "token desconocido"}});
    server.Answer("POST", "/api/login", {{200, "jwt=otro"}});
    login->LoginUser();
    FinishSignIns(2);
    EXPECT_EQ(outcomes->errors, std::vector<std::string>{std::string(Login::TokenRefusedText)});
    EXPECT_EQ(server.Count("POST", "/api/login"), 2);
    EXPECT_EQ(server.Count("GET", "/api/login"), 4);
    ExpectNothingStored();
}

TEST_F(LoginKeyringTest, ATokenIsKeptWhenTheServiceIsOnlyDownOrBusy) {
    for (int status : {500, 503, 429}) {
        SCOPED_TRACE(status);
        StoreSignIn("tok", "ana@example.com", "pw");
        server.Answer("GET", "/api/login", {{status, "ocupado"}});
        OpenScreen();
        login->LoginUser();
        FinishSignIns();
        EXPECT_EQ(outcomes->errors, std::vector<std::string>{"ocupado"});
        EXPECT_EQ(Secret(keyring, "jwt"), "tok");
        EXPECT_EQ(server.Count("POST", "/api/login"), 0);
        login->GetObject().Destroy();
        Step();
    }
}

TEST_F(LoginKeyringTest, TokenCheckWithoutAnAnswerReportsEmptyTextAndKeepsTheToken) {
    StoreSignIn("tok", "ana@example.com", "pw");
    server.Answer("GET", "/api/login", {ScriptedWebService::Reply::Silent()});
    OpenScreen();
    login->LoginUser();
    FinishSignIns();
    EXPECT_EQ(outcomes->errors, std::vector<std::string>{std::string(Login::TimedOutText)});
    EXPECT_EQ(Secret(keyring, "jwt"), "tok");
}

// Sign-out, simulation, concurrency, odd answers

TEST_F(LoginKeyringTest, RemoveTokenClearsTheThreeItemsAndWithoutATokenChangesNothing) {
    OpenScreen();
    EXPECT_TRUE(keyring.Set("password", "pw"));
    EXPECT_TRUE(preferences.SetString("email", "ana@example.com"));
    EXPECT_TRUE(preferences.SetInt("privacidad", 1));
    login->RemoveToken();
    EXPECT_EQ(Secret(keyring, "password"), "pw") << "no token stored: nothing changes";
    EXPECT_EQ(preferences.GetString("email"), "ana@example.com");

    EXPECT_TRUE(keyring.Set("jwt", "tok"));
    login->RemoveToken();
    ExpectNothingStored();
    EXPECT_EQ(preferences.GetInt("privacidad"), 1) << "the agreement is never removed";
}

TEST_F(LoginKeyringTest, SimulatedSignInSucceedsAtOnceWithNoRequestAndNothingStored) {
    OpenScreen();
    login->simulateLogin = true;
    login->LoginUser();
    EXPECT_EQ(outcomes->successes, 1);
    FinishSignIns();
    EXPECT_EQ(outcomes->successes, 1);
    EXPECT_TRUE(Requests().empty());
    ExpectNothingStored();
}

TEST_F(LoginKeyringTest, ASecondPressWhileWaitingDoesNothingAndCancelAbandonsTheRequest) {
    ServiceAccepts();
    OpenScreen();
    login->inputEmail->text = "ana@example.com";
    login->inputPass->text = "pw";
    login->LoginUser();
    login->LoginUser();
    EXPECT_TRUE(login->SignInRunning());
    FinishSignIns();
    EXPECT_EQ(outcomes->successes, 1);
    EXPECT_EQ(server.Count("POST", "/api/login"), 1);
    EXPECT_EQ(server.Count("GET", "/api/login"), 1);
    EXPECT_FALSE(login->SignInRunning());

    server.Answer("POST", "/api/login", {ScriptedWebService::Reply::Silent()});
    login->inputEmail->text = "otro@example.com";
    login->LoginUser();
    StepFrames(3);
    ASSERT_EQ(server.InFlight(), 1);
    login->CancelSignIn();
    EXPECT_FALSE(login->SignInRunning());
    Step();
    EXPECT_EQ(server.Abandoned(), 1) << "the request went with the cancel";
    EXPECT_EQ(server.InFlight(), 0);
    FinishSignIns(1);
    EXPECT_EQ(outcomes->Total(), 1) << "a cancelled sign-in reports nothing";
}

TEST_F(LoginKeyringTest, BinaryAnswersGiveWellFormedRequestsAndLines) {
    std::string binary("\xff\xfe\x00=\x01\x80\x00\x7f", 8);
    server.Answer("GET", "/api/login", {{403, binary}});
    server.Answer("POST", "/api/devices", {{400, binary}});
    StoreSignIn("t\"o\\k", "ana@example.com", "pw");
    OpenScreen();
    login->LoginUser();
    FinishSignIns();
    ASSERT_EQ(outcomes->errors.size(), 1u);
    EXPECT_EQ(outcomes->errors[0], "=") << "only the printable part of the answer";
    auto registration = Requests().back();
    auto parsed = Json::Parse(registration.body);
    EXPECT_TRUE(parsed && parsed->IsObject()) << registration.body;
}

TEST_F(LoginKeyringTest, ScreenLeftDuringASignInReportsNothing) {
    server.Answer("POST", "/api/login", {ScriptedWebService::Reply::Silent()});
    OpenScreen();
    Outcomes& elsewhere = scene().CreateRoot("otra pantalla").AddComponent<Outcomes>();
    elsewhere.Watch(*login);
    login->inputEmail->text = "ana@example.com";
    login->inputPass->text = "pw";
    login->LoginUser();
    StepFrames(3);
    login->GetObject().Destroy();
    StepFrames(3);
    EXPECT_EQ(server.Abandoned(), 1) << "the request is cancelled with its screen";
    EXPECT_EQ(server.InFlight(), 0);
    EXPECT_EQ(elsewhere.Total(), 0);
}

TEST_F(LoginKeyringTest, LoadSceneOpensScreensByNameAndIndex) {
    std::vector<std::string> built;
    engine.Screens().Register("Inicio", [&](Scene&) { built.push_back("Inicio"); });
    engine.Screens().Register("Cuenta", [&](Scene&) { built.push_back("Cuenta"); });
    OpenScreen();
    login->LoadScene("Inicio");
    Step();
    EXPECT_EQ(engine.Screens().CurrentName(), "Inicio");
    Login& again = scene().CreateRoot("c").AddComponent<Login>();
    again.LoadScene(1);
    Step();
    EXPECT_EQ(built, (std::vector<std::string>{"Inicio", "Cuenta"}));
    Login& third = scene().CreateRoot("d").AddComponent<Login>();
    third.LoadScene("No existe");
    EXPECT_TRUE(log.Contains("No existe la pantalla No existe"));
}

// Secrets stay secret

TEST_F(LoginKeyringTest, NoFileTheProgramWroteHoldsThePasswordOrTheToken) {
    const std::string password = "Contrasena-Secreta-987";
    const std::string token = "TokenSecreto-654";
    server.Answer("POST", "/api/login", {{401, "clave incorrecta"}, {200, "jwt=" + token}});
    server.Answer("GET", "/api/login", {{403, "nuevo dispositivo"}, {503, "en mantenimiento"}});
    server.Answer("POST", "/api/devices", {{200, "ok"}});
    OpenScreen();
    login->AcceptAgreement();
    login->inputEmail->text = "ana@example.com";
    login->inputPass->text = password;
    login->LoginUser();  // refused password, logged
    FinishSignIns();
    login->LoginUser();  // password, token check 403, registration
    FinishSignIns(2);
    login->LoginUser();  // stored token, service down
    FinishSignIns(3);
    ASSERT_EQ(outcomes->successes, 1);
    Reopen();  // fields filled from the stores
    EXPECT_EQ(login->inputPass->text, password);
    EXPECT_EQ(outcomes->Total(), 0);
    ASSERT_EQ(Secret(keyring, "jwt"), token) << "the token was kept, in the keyring";

    std::vector<std::filesystem::path> files = TempHome::FilesUnder(home.Root());
    const char* keyringHome = std::getenv("XDG_DATA_HOME");  // the keyring daemon's own files
    ASSERT_NE(keyringHome, nullptr);
    for (auto& file : TempHome::FilesUnder(keyringHome))
        files.push_back(file);
    EXPECT_TRUE(std::filesystem::exists(logFile));
    EXPECT_TRUE(std::filesystem::exists(PreferenceStore::DefaultFile()));
    for (auto& file : files) {
        std::string content = TempHome::Read(file);
        EXPECT_EQ(content.find(password), std::string::npos) << file;
        EXPECT_EQ(content.find(token), std::string::npos) << file;
    }
    for (auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    }
}

}  // namespace
}  // namespace Brellix::Testing
