#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

// The fixed values of the link. The ones a deployment must be able to change (port, connection
// key, discovery address, the phones' page) are settings: their defaults are the built-in values,
// and the program sets them once at start-up from the settings file and the command line.
class Config {
  public:
    static constexpr int MaxConnections = 16;
    static constexpr int DiscoveryInterval = 1000;  // milliseconds
    static constexpr float TryTimeoutConnection = 3.0f;
    static constexpr float timeOutPairing = 5.0f;

    static constexpr int DefaultAppPort = 7002;
    static constexpr std::string_view DefaultKeyConnection = "BrellixLink";  // 11 ASCII characters
    // A key is 1 to 64 printable ASCII characters: every module and remote must be able to type
    // and send it (the link's connect data carries at most 256 bytes).
    static constexpr std::size_t MaxKeyLength = 64;
    static constexpr std::string_view DefaultBroadcastAddress = "255.255.255.255";
    static constexpr int DefaultPodsPort = 7080;  // the phones' page (TCP)

    struct Settings {
        int appPort = DefaultAppPort;
        int bindPort = 0;  // the port a remote binds; 0 means appPort
        std::string keyConnection{DefaultKeyConnection};
        std::string broadcastAddress{DefaultBroadcastAddress};
        int podsPort = DefaultPodsPort;  // 0: no page for phones
        std::string podsBind;            // address the phones' page binds; empty: every one
    };

    static int AppPort() { return Current().appPort; }
    static int BindPort() {
        return Current().bindPort != 0 ? Current().bindPort : Current().appPort;
    }
    static const std::string& KeyConnection() { return Current().keyConnection; }
    static const std::string& BroadcastAddress() { return Current().broadcastAddress; }

    // Why `key` cannot be the connection key (Spanish, one line), or nothing when it can.
    static Status CheckKey(std::string_view key);

    // The settings in force for the running engine (its owner sets them as it starts).
    static Settings& Current();
    // Puts the defaults back (tests).
    static void Reset() { Current() = Settings{}; }
};

}  // namespace Brellix
