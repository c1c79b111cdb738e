#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "account/Login.h"
#include "link/Config.h"
#include "platform/engine/EngineFixture.h"
#include "platform/log/Log.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/InputField.h"
#include "support/Pumping.h"
#include "support/ScriptedWebService.h"

namespace Brellix::Testing {

// Counts what a Login reports, as the sign-in screen's listeners would see it.
class Outcomes : public Component {
  public:
    int successes = 0;
    std::vector<std::string> errors;
    int Total() const { return successes + static_cast<int>(errors.size()); }
    void Watch(Login& login) {
        login.onSuccess.AddListener(*this, [this] { ++successes; });
        login.onError.AddListener(*this, [this](std::string text) { errors.push_back(text); });
    }
};

// A sign-in screen in a temporary home, talking to a scripted account service on the test's
// clock. The log goes to a file in the state folder too, as the program's log does, so tests can
// search it.
class LoginTest : public EngineTest {
  protected:
    TempHome home;
    ScriptedWebService server{clock};
    LogCapture log;
    std::filesystem::path logFile = home.State() / "brellix" / "brellix.log";
    Log::SinkGuard logToFile{[this](LogLevel level, std::string_view line) {
        std::filesystem::create_directories(logFile.parent_path());
        std::ofstream(logFile, std::ios::app) << LevelName(level) << " " << line << "\n";
    }};
    const WebRequest::Limits quick{std::chrono::milliseconds(2000), std::chrono::milliseconds(500)};

    Login* login = nullptr;
    Ref<Object> panel;
    Outcomes* outcomes = nullptr;

    LoginTest() { engine.Provide<WebTransport>(server); }
    void SetUp() override { Config::Current().appUrl = server.Url(); }
    void TearDown() override { Config::Reset(); }

    // The two text fields of the screen, wired to `screen`.
    static void AddFields(Object& root, Login& screen) {
        auto& email = root.AddChild("Correo").AddComponent<InputField>();
        email.contentType = InputField::ContentType::EmailAddress;
        auto& password = root.AddChild("Contrasena").AddComponent<InputField>();
        password.contentType = InputField::ContentType::Password;
        screen.inputEmail = email;
        screen.inputPass = password;
    }

    // Builds the screen's objects and runs the first frame (Start).
    Login& OpenScreen() {
        Object& root = scene().CreateRoot("Cuenta");
        panel = root.AddChild("Politica de privacidad");
        login = &root.AddComponent<Login>();
        login->politicaPrivacidad = panel;
        AddFields(root, *login);
        login->requestLimits = quick;
        outcomes = &root.AddComponent<Outcomes>();
        outcomes->Watch(*login);
        Step();
        return *login;
    }
    // A restart of the program: the screen goes and comes back with nothing kept in memory.
    Login& Reopen() {
        login->GetObject().Destroy();
        Step();
        return OpenScreen();
    }

    // Runs frames until the sign-ins in flight have reported (bounded), then a few more so that
    // a stray extra request or event would show.
    void FinishSignIns(int expectedOutcomes = 1) {
        EXPECT_TRUE(
            PumpUntil([&] { Step(); }, [&] { return outcomes->Total() >= expectedOutcomes; }));
        StepFrames(20);
    }

    // Answers of a service that accepts the password, the token and the device.
    void ServiceAccepts(const std::string& loginAnswer = "token=abc.def") {
        server.Answer("POST", "/api/login", {{200, loginAnswer}});
        server.Answer("GET", "/api/login", {{200, "ok"}});
        server.Answer("POST", "/api/devices", {{201, "registrado"}});
    }

    std::vector<ScriptedWebService::Received> Requests() const { return server.Requests(); }
};

}  // namespace Brellix::Testing
