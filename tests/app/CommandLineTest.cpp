#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "platform/files/SmallDisk.h"
#include "platform/files/TempFolder.h"
#include "setup/FreePort.h"

namespace Brellix {
namespace {

namespace fs = std::filesystem;
using Testing::ReadText;

struct Outcome {
    int status = -1;
    std::string out, err;
};

// The real program in a home folder of its own, its output in files beside that home.
class ProgramTest : public ::testing::Test {
  protected:
    Testing::ScopedTempDir temp;
    const fs::path home = temp.path() / "home";
    const std::string port = std::to_string(Testing::FreeUdpPort());

    void SetUp() override { fs::create_directories(home); }
    Outcome Program(std::vector<std::string> args) {
        const fs::path out = temp.path() / "stdout", err = temp.path() / "stderr";
        Outcome run;
        run.status = Testing::WaitForExit(
            Testing::SpawnProgram(BRELLIX_PROGRAM, std::move(args), home, out, err));
        run.out = ReadText(out);
        run.err = ReadText(err);
        return run;
    }
    void WriteSettings(const std::string& json) {
        fs::create_directories(home / ".config/brellix");
        Testing::WriteText(home / ".config/brellix/settings.json", json);
    }
};

using CommandLineTest = ProgramTest;

TEST_F(CommandLineTest, AnUnusableValueEndsWithStatus2AndOneSpanishLine) {
    const std::string longKey(65, 'k');
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "70000"},
        {"--port", "siete"},
        {"--port"},
        {"--frames", "-1"},
        {"--fps", "2.5"},
        {"--window", "ancho"},
        {"--simulate", "17"},
        {"--key", longKey},
        {"--key", "clave-ñ"},
        {"--broadcast", "todos"},
        {"--click", "10,10"},
        {"--capture", "foto.png"},
        {"--no-existe"},
        {"--headless=tal"},
        {"--screen", "Ninguna"},
        {"--hub", "a:b:c"},
        {"sobra"},
        {"play", "--mode", "rapido"},
        {"play", "--modules", "0"},
        {"play", "--count", "3", "--duration", "4"},
        {"play", "--wrong", "1.5"},
        {"play", "--wait", "-2"},
        {"play", "--seed", "semilla"},
        {"play", "--key", ""},
        {"play", "--bind-port", "0"},
        {"play", "--anticipation-ms", "30"},
        {"play", "--clock-offset-hours", "-1"},
        {"history"},
        {"history", "show", "--session", "x"},
        {"modules"},
        {"modules", "--hub", "127.0.0.1", "--count", "65"},
        {"modules", "--hub", "127.0.0.1", "--duration", "pronto"},
        {"modules", "--hub", "127.0.0.1", "--reaction-sd", "-1"},
    };
    // What CLI11 says in English; none of it may reach a coach.
    const std::regex english(
        R"(not in range|is required|not expected|Could not|Expected|Value |excludes|requires|arguments?\b)");
    for (const auto& args : bad) {
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        Outcome run = Program(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        std::string program = "brellix";
        for (const auto& a : args) {
            if (a.starts_with("-"))
                break;
            if (a == "play" || a == "modules" || a == "history" || a == "show")
                program += " " + a;
        }
        program += ": ";
        EXPECT_EQ(run.err.rfind(program, 0), 0u) << run.err;
        EXPECT_FALSE(std::regex_search(run.err, english)) << run.err;
        EXPECT_FALSE(fs::exists(home / ".local/state/brellix/brellix.log"))
            << "nothing was started";
    }
}

TEST_F(CommandLineTest, HelpAndVersionEndWithStatus0) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"play", "--help"}, {"modules", "-h"}}) {
        Outcome run = Program(args);
        EXPECT_EQ(run.status, 0) << args[0];
        EXPECT_NE(run.out.find("Uso: brellix"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Opciones:"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("Options:"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Muestra esta ayuda y termina"), std::string::npos);
    }
    Outcome version = Program({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("brellix ", 0), 0u) << version.out;
}

TEST_F(CommandLineTest, SettingsThatCannotBeUsedLeaveTheProgramStartingOnTheDefaults) {
    fs::create_directories(home / ".config/brellix");
    ASSERT_EQ(::mkfifo((home / ".config/brellix/settings.json").c_str(), 0600), 0);
    Outcome run = Program({"--headless", "--frames", "2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("no es un archivo normal: es una tubería"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("se usan los valores por defecto"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((home / ".config/brellix/settings.json").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it was";
}

TEST_F(CommandLineTest, PlayAndModulesReadTheSettingsUnderTheirOptionsAndWriteTheLog) {
    WriteSettings(R"({"port": )" + port + R"(, "key": "ClaveDeAjustes"})");
    Outcome play =
        Program({"play", "--modules", "1", "--count", "1", "--between", "0", "--pods-port", "0"});
    ASSERT_EQ(play.status, 0) << play.out << play.err;
    EXPECT_NE(play.out.find("central en el puerto " + port), std::string::npos) << play.out;
    const fs::path log = home / ".local/state/brellix/brellix.log";
    EXPECT_NE(ReadText(log).find("[INFO] Orden play: termina con el estado 0"), std::string::npos)
        << "play writes the log file";

    const std::string other = std::to_string(Testing::FreeUdpPort());
    Outcome modules = Program({"modules", "--hub", "127.0.0.1", "--duration", "0.2"});
    ASSERT_EQ(modules.status, 0) << modules.err;
    EXPECT_NE(modules.out.find("hacia 127.0.0.1:" + port), std::string::npos) << modules.out;
    Outcome overridden =
        Program({"modules", "--hub", "127.0.0.1", "--duration", "0.2", "--port", other});
    EXPECT_NE(overridden.out.find("hacia 127.0.0.1:" + other), std::string::npos)
        << "the command line wins: " << overridden.out;
    EXPECT_NE(ReadText(log).find("[INFO] Orden modules: termina con el estado 0"),
              std::string::npos);
    EXPECT_EQ(ReadText(home / ".config/brellix/settings.json"),
              R"({"port": )" + port + R"(, "key": "ClaveDeAjustes"})")
        << "settings are read, never rewritten";
}

TEST_F(CommandLineTest, EveryFileWrittenHasTheModeItsContentCalls) {
    const fs::path exported = temp.path() / "export";
    Outcome run = Program({"play", "--modules", "1", "--count", "2", "--between", "0", "--port",
                           port, "--pods-port", "0", "--export", exported.string(), "--truth",
                           (exported / "verdad.txt").string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Private: the settings hold the link key, the log names addresses and accounts.
    // Shared: the results and their picture are made to be handed on.
    const std::vector<std::pair<std::regex, unsigned>> expected = {
        {std::regex(".*/settings\\.json"), 0600},
        {std::regex(".*/brellix\\.log"), 0600},
        {std::regex(".*/Resultados [0-9_]+\\.xls"), 0644},
        {std::regex(".*/arenero\\.png"), 0644},
        {std::regex(".*/verdad\\.txt"), 0644},
    };
    int checked = 0;
    for (const fs::path& root : {home, exported}) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            const std::string name = entry.path().string();
            auto rule = std::find_if(expected.begin(), expected.end(), [&](const auto& r) {
                return std::regex_match(name, r.first);
            });
            ASSERT_NE(rule, expected.end()) << "a file no one expected: " << name;
            struct stat info {};
            ASSERT_EQ(::stat(name.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, rule->second) << name;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 5) << run.out;
    EXPECT_NE(run.out.find("imagen del tablero en " + (exported / "arenero.png").string()),
              std::string::npos)
        << run.out;
}

TEST_F(ProgramTest, AFullDiskKeepsTheGoodFilesAndNoSaveIsClaimed) {
    Testing::SmallDisk disk;
    SKIP_WITHOUT_SMALL_DISK(disk);
    const fs::path exported = disk.Path() / "export";
    fs::create_directories(exported);
    Testing::WriteText(exported / "arenero.png", "la imagen buena");
    Testing::WriteText(disk.Path() / "relleno", std::string(Testing::SmallDisk::Size - 8192, 'x'));
    Outcome run = Program({"play", "--modules", "1", "--count", "1", "--between", "0", "--port",
                           port, "--pods-port", "0", "--export", exported.string()});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out.find("resultados guardados"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("imagen del tablero en"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("Captura guardada"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no queda espacio en el disco"), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(exported / "arenero.png"), "la imagen buena");
    EXPECT_EQ(Testing::Entries(exported), std::vector<std::string>{"arenero.png"})
        << "no partial file is left";
}

TEST_F(ProgramTest, AReadOnlyHomeStillStartsTheProgram) {
    Testing::SmallDisk disk;
    SKIP_WITHOUT_SMALL_DISK(disk);
    ASSERT_TRUE(disk.MakeReadOnly());
    const fs::path out = temp.path() / "stdout", err = temp.path() / "stderr";
    const int status = Testing::WaitForExit(Testing::SpawnProgram(
        BRELLIX_PROGRAM, {"--headless", "--frames", "2"}, disk.Path(), out, err));
    const std::string said = ReadText(err);
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("No se pudo abrir el registro"), std::string::npos) << said;
    EXPECT_NE(said.find("No se pudieron guardar los ajustes por defecto"), std::string::npos)
        << said;
}

}  // namespace
}  // namespace Brellix
