#include <SDL.h>
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/SdlKeyboard.h"
#include "platform/log/Log.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/KeyringFixture.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "screens/PrivacyPanel.h"
#include "screens/SignInOutcome.h"
#include "screens/SignInScreenFixture.h"

namespace Brellix::Testing {
namespace {

constexpr const char* Email = "ana@example.com";
constexpr const char* Password = "Clave-Ventana-913";
constexpr const char* Token = "tok-ventana-777";

// The RGB pixels of a capture inside `r` (window pixels), row by row.
std::vector<unsigned char> Region(const Png& png, Rect r) {
    std::vector<unsigned char> out;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            out.insert(out.end(), png.At(x, y), png.At(x, y) + 3);
    return out;
}

// Pixels of a capture in `r` darker than `level` on every channel (text on a light background).
int DarkPixels(const Png& png, Rect r, int level = 120) {
    int dark = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const unsigned char* p = png.At(x, y);
            dark += p[0] < level && p[1] < level && p[2] < level ? 1 : 0;
        }
    return dark;
}

// The program's screens in a real headless window (window pixels are reference pixels), fed
// through SDL's own event queue, with the account address given on the command line and a real
// Secret Service.
class SignInWindowTest : public SignInScreenTest {
  protected:
    std::unique_ptr<Desktop> desktop;
    LogCapture log;
    std::filesystem::path shots = home.Root() / "capturas";

    void SetUp() override {
        RequireKeyringSession();
        SignInScreenTest::SetUp();
        UseCommandLine({"--account-url", server.Url()});
        desktop = OpenHeadlessWindow(engine);
        ASSERT_TRUE(desktop);
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        CredentialStore keyring;
        if (keyring.Available()) {
            EXPECT_TRUE(keyring.Remove("jwt"));
            EXPECT_TRUE(keyring.Remove("password"));
        }
        SignInScreenTest::TearDown();
        desktop.reset();
    }

    // The settings as the program takes them from its command line.
    static void UseCommandLine(std::vector<std::string> args) {
        CLI::App app;
        CommandLine commandLine(app);
        std::vector<const char*> argv{"brellix"};
        for (auto& a : args)
            argv.push_back(a.c_str());
        app.parse(static_cast<int>(argv.size()), argv.data());
        const SettingsFile::Values settings = commandLine.Settings();
        Config::Current() = settings.link;
        AccountConfig::Url() = settings.accountUrl;
    }

    // One click and a person's pause before the next: clicks closer than a double click's
    // interval are one gesture, which never reaches a second widget.
    void Click(Vector2 at) {
        SdlEvents::PushClick(at);
        StepFrames(3);
        StepFrames(3, EventSystem::DoubleClickSeconds / 3);
    }
    void Key(SDL_Keycode key, SDL_Scancode code) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            PushKeyEvent(type, key, code);
            Step();
        }
    }
    // One text event per character, as a keyboard gives them.
    void Type(const std::string& text) {
        for (char c : text) {
            PushText(std::string(1, c).c_str());
            Step();
        }
        Step();
    }
    Png Capture(const std::string& name) {
        auto path = shots / name;
        desktop->capture().Request(path);
        Step();
        return ReadPng(path);
    }
    // The inside of a field, clear of its rounded corners.
    static Rect Inside(Rect field) {
        return {field.x + 8, field.y + 8, field.width - 16, field.height - 16};
    }
};

TEST_F(SignInWindowTest, AgreementKeyboardAndPointerSignInShowTheSuccessAndNeverThePassword) {
    server.Answer("POST", "/api/login", {{200, std::string("jwt=") + Token}});
    server.Answer("GET", "/api/login", {{200, "ok"}});

    Open(AppScreens::StartScreenName);
    Click(Find(SignInScreen::Name).GetComponent<RectTransform>()->WorldRect().center());
    ASSERT_EQ(engine.Screens().CurrentName(), SignInScreen::Name);
    ASSERT_TRUE(Shown("Politica de privacidad"));
    EXPECT_FALSE(Shown("Sin almacen")) << "a Secret Service is there";

    Click(PrivacyPanel::AcceptRect().center());
    ASSERT_FALSE(Shown("Politica de privacidad"));

    Click(SignInScreen::EmailRect().center());
    Type(Email);
    Click(SignInScreen::PasswordRect().center());
    Type("x");
    Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Type(Password);
    Click({700, 1260});  // empty background: the field lets go of the keyboard
    EXPECT_EQ(Widget<InputField>("Correo").text, Email);
    EXPECT_EQ(Widget<InputField>("Contrasena").text, Password);

    // What the field draws is exactly what a field of asterisks draws, and not the password.
    Rect passwordArea = Inside(SignInScreen::PasswordRect());
    const Png typed = Capture("tecleado.png");
    ASSERT_EQ(typed.width, 720);
    ASSERT_EQ(typed.height, 1280);
    auto& passwordField = Widget<InputField>("Contrasena");
    passwordField.contentType = InputField::ContentType::Standard;
    passwordField.text = std::string(std::strlen(Password), '*');
    const Png stars = Capture("asteriscos.png");
    passwordField.text = Password;
    const Png clear = Capture("en-claro.png");
    passwordField.contentType = InputField::ContentType::Password;
    EXPECT_GT(DarkPixels(typed, passwordArea), 50) << "the field shows something";
    EXPECT_TRUE(Region(typed, passwordArea) == Region(stars, passwordArea))
        << "not one '*' a character";
    EXPECT_TRUE(Region(typed, passwordArea) != Region(clear, passwordArea))
        << "the password in the clear";

    Rect lineArea{60, 1030, 600, 110};
    EXPECT_EQ(DarkPixels(typed, lineArea), 0) << "no outcome yet";
    Click(SignInScreen::SignInRect().center());
    ASSERT_TRUE(StepUntil([&] { return Outcome() == SignInOutcome::SignedInText; })) << Outcome();
    const Png done = Capture("sesion-iniciada.png");
    EXPECT_GT(DarkPixels(done, lineArea), 100) << "the success line is drawn";
    EXPECT_TRUE(Region(done, passwordArea) == Region(stars, passwordArea))
        << "not one '*' a character";

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body,
              std::string(R"({ "email": ")") + Email + R"(", "password": ")" + Password + R"(" })");
    EXPECT_EQ(Secret(CredentialStore(), "jwt"), Token);

    for (int i = 0; i < 200 && engine.Screens().CurrentName() != AppScreens::StartScreenName; ++i)
        Step();
    EXPECT_EQ(engine.Screens().CurrentName(), AppScreens::StartScreenName);

    for (auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(Password), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(Token), std::string::npos) << line.text;
    }
    for (auto& file : TempHome::FilesUnder(home.Root())) {
        std::string content = TempHome::Read(file);
        EXPECT_EQ(content.find(Password), std::string::npos) << file;
        EXPECT_EQ(content.find(Token), std::string::npos) << file;
    }
}

// The keyboard alone: Tab moves from the email to the password, Return sends.
TEST_F(SignInWindowTest, TabMovesBetweenTheFieldsAndReturnSignsIn) {
    server.Answer("POST", "/api/login", {{200, std::string("jwt=") + Token}});
    server.Answer("GET", "/api/login", {{200, "ok"}});
    ASSERT_TRUE(PreferenceStore().SetInt("privacidad", 1));
    Open(SignInScreen::Name);

    Click(SignInScreen::EmailRect().center());
    Type(Email);
    Key(SDLK_TAB, SDL_SCANCODE_TAB);
    Step();
    Type(Password);
    EXPECT_TRUE(server.Requests().empty()) << "typing sends nothing";
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(StepUntil([&] { return Outcome() == SignInOutcome::SignedInText; })) << Outcome();
    EXPECT_EQ(Widget<InputField>("Correo").text, Email);
    EXPECT_EQ(Widget<InputField>("Contrasena").text, Password);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u) << "one sign-in";
    EXPECT_EQ(requests[0].body,
              std::string(R"({ "email": ")") + Email + R"(", "password": ")" + Password + R"(" })");
}

}  // namespace
}  // namespace Brellix::Testing
