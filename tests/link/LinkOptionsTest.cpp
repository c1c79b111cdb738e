/*
 * Checks how link options reach the settings in two stages: AddLinkOptions ties the parser to a
 * scratch Settings, and ApplyGivenLinkOptions then carries over just what was given. Values from
 * the command line and the environment pass the same key check during parsing, so a refusal shows
 * up before any real setting is touched. The resulting precedence is environment or command line
 * first, then the value already in the settings.
 */
#include "link/LinkOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cli/SpanishCommandLine.h"
#include "platform/files/ScopedEnv.h"

namespace Brellix::Testing {
namespace {

// Parses `args` after the program's name; the Spanish reason when they are refused.
std::string Refusal(CLI::App& app, std::vector<std::string> args) {
    // Must come before the pointers are gathered, since inserting can move the strings. argv
    // points into args, which is this function's own copy and so lives through the parse.
    args.insert(args.begin(), "brellix");
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
        return SpanishCommandLine::Reason(error);
    }
    // An empty string means the arguments were accepted.
    return {};
}

TEST(LinkOptions, AKeyIsCheckedWhereverItComesFrom) {
    // One character over the limit, the smallest length that must be refused: 65 against 64.
    const std::string tooLong(Config::MaxKeyLength + 1, 'k');
    {
        CLI::App app;
        Config::Settings given;
        AddLinkOptions(app, given);
        EXPECT_EQ(Refusal(app, {"--key", tooLong}),
                  "--key: la clave de conexión debe tener de 1 a 64 caracteres (tiene 65)");
    }
    {
        // Set before the parse, which runs with no arguments, so the variable is the one source of
        // the key.
        ScopedEnv key("BRELLIX_LINK_KEY", tooLong);
        CLI::App app;
        Config::Settings given;
        AddLinkOptions(app, given);
        EXPECT_NE(Refusal(app, {}).find("de 1 a 64 caracteres"), std::string::npos)
            << "the environment is refused as the command line is";
    }
    {
        ScopedEnv key("BRELLIX_LINK_KEY", "ClaveDelEntorno");
        CLI::App app;
        Config::Settings given;
        AddLinkOptions(app, given);
        EXPECT_EQ(Refusal(app, {}), "");
        // Stands for what the settings file gave. It is separate from `given`, whose untouched
        // fields hold defaults that must not overwrite these.
        Config::Settings settings;
        settings.keyConnection = "ClaveDeAjustes";
        settings.appPort = 7100;
        ApplyGivenLinkOptions(app, given, settings);
        EXPECT_EQ(settings.keyConnection, "ClaveDelEntorno") << "the environment beats the file";
        EXPECT_EQ(settings.appPort, 7100) << "what was not given stays as the file says";
    }
}

TEST(LinkOptions, OnlyTheOptionsGivenOverrideTheSettings) {
    CLI::App app;
    Config::Settings given;
    AddLinkOptions(app, given);
    ASSERT_EQ(Refusal(app, {"--port", "7200", "--broadcast", "127.255.255.255"}), "");
    Config::Settings settings;
    settings.appPort = 7100;
    settings.keyConnection = "ClaveDeAjustes";
    settings.bindPort = 7300;
    ApplyGivenLinkOptions(app, given, settings);
    EXPECT_EQ(settings.appPort, 7200);
    EXPECT_EQ(settings.broadcastAddress, "127.255.255.255");
    EXPECT_EQ(settings.keyConnection, "ClaveDeAjustes");
    // Giving --port alone moves appPort from 7100 to 7200 and leaves bindPort at 7300.
    EXPECT_EQ(settings.bindPort, 7300);
}

}  // namespace
}  // namespace Brellix::Testing
