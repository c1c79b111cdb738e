#include "platform/cli/SpanishCommandLine.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <regex>

namespace Brellix {

namespace {

// The first option name a CLI11 message mentions ("--port", "-h").
std::string OptionIn(const std::string& message) {
    static const std::regex name(R"((^|[\s\[(])(--?[A-Za-z][A-Za-z0-9_-]*))");
    std::smatch found;
    if (std::regex_search(message, found, name))
        return found[2];
    return {};
}

std::string After(const std::string& message, const std::string& mark) {
    const auto at = message.find(mark);
    return at == std::string::npos ? std::string{} : message.substr(at + mark.size());
}

// A refusal of a check: ours are already Spanish; CLI11's own two are translated.
std::string ValidationReason(const std::string& message) {
    const auto colon = message.find(": ");
    const std::string name = colon == std::string::npos ? "" : message.substr(0, colon);
    std::string detail = colon == std::string::npos ? message : message.substr(colon + 2);
    static const std::regex range(R"(^Value (.*) not in range (\S+) to (\S+)$)");
    static const std::regex member(R"(^(.*) not in \{(.*)\}$)");
    std::smatch found;
    if (std::regex_match(detail, found, range))
        detail =
            "«" + found[1].str() + "» no está entre " + found[2].str() + " y " + found[3].str();
    else if (std::regex_match(detail, found, member))
        detail = "«" + found[1].str() + "» no es ninguno de estos: " + found[2].str();
    else if (std::all_of(detail.begin(), detail.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        detail = "valor no válido";  // another English text of CLI11's; ours are Spanish
    return name.empty() ? detail : name + ": " + detail;
}

}  // namespace

void SpanishCommandLine::Prepare(CLI::App& app, const std::string& version) {
    auto formatter = std::make_shared<CLI::Formatter>();
    const std::pair<const char*, const char*> labels[] = {
        {"Usage", "Uso"},
        {"OPTIONS", "OPCIONES"},
        {"SUBCOMMAND", "ORDEN"},
        {"SUBCOMMANDS", "ÓRDENES"},
        {"Positionals", "Argumentos"},
        {"REQUIRED", "OBLIGATORIA"},
        {"Env", "Variable"},
        {"Needs", "Necesita"},
        {"Excludes", "Excluye"},
        {"TEXT", "TEXTO"},
        {"INT", "ENTERO"},
        {"UINT", "ENTERO"},
        {"FLOAT", "DECIMAL"},
        {"BOOLEAN", "SÍ/NO"},
    };
    for (const auto& [key, value] : labels)
        formatter->label(key, value);
    app.formatter(formatter);
    app.option_defaults()->group("Opciones");
    // Subcommands take their group from the app they are added to.
    app.group("Órdenes");
    app.set_help_flag("-h,--help", "Muestra esta ayuda y termina");
    app.set_version_flag("--version", version, "Muestra la versión y termina");
}

std::optional<int> SpanishCommandLine::Parse(CLI::App& app, int argc, const char* const* argv) {
    // A subcommand makes its help flag before it takes the group of its options from its parent.
    const std::function<void(CLI::App&)> spanishHelp = [&](CLI::App& command) {
        for (CLI::App* sub : command.get_subcommands({})) {
            sub->set_help_flag("-h,--help", "Muestra esta ayuda y termina");
            spanishHelp(*sub);
        }
    };
    spanishHelp(app);
    try {
        app.parse(argc, argv);
        return std::nullopt;
    } catch (const CLI::Success& done) {
        // Help and version: CLI11 prints them as they should be.
        return app.exit(done, std::cout, std::cerr);
    } catch (const CLI::ParseError& error) {
        std::string program = app.get_name().empty() ? "brellix" : app.get_name();
        // The subcommands read so far, down to the one that refused: "brellix history show".
        for (const CLI::App* level = &app; level && !level->get_subcommands().empty();) {
            level = level->get_subcommands().front();
            program += " " + level->get_name();
        }
        std::cerr << program << ": " << Reason(error) << "\n";
        return 2;
    }
}

std::string SpanishCommandLine::Reason(const CLI::ParseError& error) {
    const std::string message = error.what();
    const std::string name = OptionIn(message);
    const std::string option = name.empty() ? "una opción" : name;
    if (dynamic_cast<const CLI::ValidationError*>(&error))
        return ValidationReason(message);
    if (dynamic_cast<const CLI::ConversionError*>(&error)) {
        if (message.find("flag") != std::string::npos ||
            message.find("true/false") != std::string::npos)
            return option + " no lleva valor";
        std::string value = After(message, " = ");
        if (value.empty())
            value =
                After(message, "The value ").substr(0, After(message, "The value ").find(" is"));
        return option + ": «" + value + "» no es un valor válido";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
        return option + ": falta su valor o sobran valores";
    if (dynamic_cast<const CLI::ExtrasError*>(&error))
        return "no se reconoce: " + After(message, "expected: ") + " (--help muestra las opciones)";
    if (dynamic_cast<const CLI::RequiredError*>(&error))
        return name.empty() ? "falta una orden o una opción obligatoria"
                            : "falta la opción obligatoria " + name;
    if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
        const std::string other = OptionIn(After(message, " excludes "));
        return option + " y " + other + " no pueden usarse juntas";
    }
    if (dynamic_cast<const CLI::RequiresError*>(&error))
        return option + " necesita también " + OptionIn(After(message, " requires "));
    return "opciones no válidas (--help muestra las opciones)";
}

}  // namespace Brellix
