#pragma once

#include <string>
#include <string_view>

namespace Brellix {

// Where the account web service is. A deployment sets it, like the link's port and key: the
// program sets it on its engine at start-up from the settings file and the command line
// (--account-url).
class AccountConfig {
  public:
    // Reserved domain: a fresh install contacts nothing until an address is configured.
    static constexpr std::string_view DefaultUrl = "https://cuentas.brellix.invalid";

    // The engine's setting.
    struct Address {
        std::string url{DefaultUrl};
    };

    // The address in force for the running engine.
    static std::string& Url();
    // Puts the default back (tests).
    static void Reset() { Url() = DefaultUrl; }
};

}  // namespace Brellix
