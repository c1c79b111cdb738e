/*
 * Ties the link settings to the command line in two steps. AddLinkOptions declares the options and
 * has the parser write into a settings object; ApplyGivenLinkOptions then copies over just the
 * values that were really given. Keeping the parsed object apart from the one in force stops an
 * option's default from overwriting a value that came from the settings file.
 */
#include "link/LinkOptions.h"

#include "platform/cli/OptionCheck.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

CLI::Validator ConnectionKeyCheck() {
    return CLI::Validator(
        [](std::string& key) -> std::string {
            // CLI11 takes an empty string as a pass and any other text as the error to show, so
            // the Status is turned into that form.
            Status valid = Config::CheckKey(key);
            return valid ? std::string{} : valid.GetError().message;
        },
        "");
}

void AddLinkOptions(CLI::App& app, Config::Settings& settings) {
    app.add_option("--port", settings.appPort, "Puerto UDP del enlace de la central (7002)")
        ->check(OptionCheck::Whole(1, 65535));
    app.add_option("--key", settings.keyConnection,
                   "Clave de conexión que presentan los módulos (1 a 64 caracteres ASCII)")
        ->envname("BRELLIX_LINK_KEY")
        ->check(ConnectionKeyCheck());
    app.add_option("--broadcast", settings.broadcastAddress,
                   "Dirección de difusión del descubrimiento (255.255.255.255)")
        ->check(OptionCheck::Ipv4());
    app.add_option("--bind-port", settings.bindPort,
                   "Puerto UDP local de un remoto (por defecto, el del enlace)")
        ->check(OptionCheck::Whole(1, 65535));
}

void ApplyGivenLinkOptions(const CLI::App& app, const Config::Settings& given,
                           Config::Settings& settings) {
    // The pod options are only on the commands that serve the phones' page.
    const auto isGiven = [&](const char* name) {
        // This lookup returns null for a name the command never declared, where get_option would
        // throw; such an option counts as not given.
        const CLI::Option* option = app.get_option_no_throw(name);
        return option && option->count() > 0;
    };
    if (isGiven("--port"))
        settings.appPort = given.appPort;
    if (isGiven("--key"))
        settings.keyConnection = given.keyConnection;
    if (isGiven("--broadcast"))
        settings.broadcastAddress = given.broadcastAddress;
    if (isGiven("--bind-port"))
        settings.bindPort = given.bindPort;
    if (isGiven("--pods-port"))
        settings.podsPort = given.podsPort;
    if (isGiven("--pods-bind"))
        settings.podsBind = given.podsBind;
}

}  // namespace Brellix
