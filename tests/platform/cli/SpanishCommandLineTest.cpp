/*
 * Feeds command lines to a CLI11 app prepared by SpanishCommandLine and compares the Spanish text
 * for each kind of refusal. Checked builds the app, and its Reason() parses the arguments and
 * turns the thrown ParseError into one line. Parse() is tested apart, as the entry point a program
 * calls: it gives an exit status when the program should end and no value when it should go on.
 */
#include "platform/cli/SpanishCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cli/OptionCheck.h"

namespace Brellix {
namespace {

// An app with one option of each kind of check, ours and CLI11's own.
struct Checked {
    // The options write into the fields below by reference, so a Checked has to stay in place
    // while its app is in use.
    CLI::App app{"prueba", "brellix"};
    int whole = 0, ranged = 0;
    double number = 0;
    std::string mode, name;
    bool flag = false;

    Checked() {
        // Goes before the options because a CLI11 subcommand copies settings such as the formatter
        // from its parent when it is added.
        SpanishCommandLine::Prepare(app, "brellix 9.9");
        app.add_option("--whole", whole)->check(OptionCheck::Whole(1, 10));
        app.add_option("--number", number)->check(OptionCheck::Number(0, 1));
        app.add_option("--ranged", ranged)->check(CLI::Range(1, 5));
        app.add_option("--mode", mode)->check(CLI::IsMember({"a", "b"}));
        auto* nameOption = app.add_option("--name", name);
        app.add_flag("--flag", flag)->excludes(nameOption);
        // Required only within sub, so the other command lines parse without it.
        app.add_subcommand("sub", "una orden")->add_option("--need", name)->required();
    }
    std::string Reason(std::vector<std::string> args) {
        args.insert(args.begin(), "brellix");
        std::vector<const char*> argv;
        // The pointers lead into the strings of args, so the program name is inserted beforehand
        // and args is not changed afterwards. Looping by value would leave them dangling.
        for (const auto& a : args)
            argv.push_back(a.c_str());
        try {
            app.parse(static_cast<int>(argv.size()), argv.data());
        } catch (const CLI::ParseError& error) {
            return SpanishCommandLine::Reason(error);
        }
        return "(aceptado)";
    }
};

TEST(SpanishCommandLine, EveryRefusalIsOneSpanishLine) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // "2x" shows that a number with trailing text is refused whole. "nan" needs its own case
    // because comparisons with it are false, so a test for below 0 or above 1 would let it
    // through.
    const Case cases[] = {
        {{"--whole", "11"}, "--whole: «11» no es un número entero de 1 a 10"},
        {{"--whole", "2x"}, "--whole: «2x» no es un número entero de 1 a 10"},
        {{"--number", "1.5"}, "--number: «1.5» no es un número de 0 a 1"},
        {{"--number", "nan"}, "--number: «nan» no es un número de 0 a 1"},
        {{"--ranged", "9"}, "--ranged: «9» no está entre 1 y 5"},
        {{"--mode", "c"}, "--mode: «c» no es ninguno de estos: a,b"},
        {{"--flag", "--name", "x"}, "--name y --flag no pueden usarse juntas"},
        {{"--whole"}, "--whole: falta su valor o sobran valores"},
        {{"--otra"}, "no se reconoce: --otra (--help muestra las opciones)"},
        {{"--flag=quizá"}, "--flag no lleva valor"},
        {{"sub"}, "falta la opción obligatoria --need"},
        {{"--whole", "3", "--number", "0.5"}, "(aceptado)"},
    };
    for (const Case& c : cases) {
        // A new app for each case, so no value or option count carries over from the one before.
        Checked checked;
        EXPECT_EQ(checked.Reason(c.args), c.reason) << c.args[0];
    }
}

TEST(SpanishCommandLine, HelpAndVersionEndTheProgramWithStatus0) {
    for (const char* asked : {"--help", "--version"}) {
        Checked checked;
        const char* argv[] = {"brellix", asked};
        // Capture has to begin before Parse, which prints the text itself and returns 0 instead of
        // exiting.
        testing::internal::CaptureStdout();
        EXPECT_EQ(SpanishCommandLine::Parse(checked.app, 2, argv), 0) << asked;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string(asked) == "--help" ? "Uso: brellix [OPCIONES] [ORDEN]"
                                                          : "brellix 9.9"),
                  std::string::npos)
            << out;
    }
    Checked checked;
    const char* argv[] = {"brellix", "--whole", "3"};
    EXPECT_EQ(SpanishCommandLine::Parse(checked.app, 3, argv), std::nullopt);
    EXPECT_EQ(checked.whole, 3);
}

}  // namespace
}  // namespace Brellix
