#pragma once

#include <string>
#include <string_view>

#include "link/Config.h"
#include "platform/geometry/Rect.h"

namespace Brellix {

class Scene;

// The remote screen: this device becomes one module of a hub. One big button fills most of the
// window (the face the player hits), with the link's status, a sound switch, a way back and, when
// the hub is given by address, the address field.
class RemoteScreen {
  public:
    static constexpr const char* Name = "Modo remoto";

    // How this run's remote screen finds its hub (a setting of the engine).
    struct Connection {
        bool isAutomatic = true;  // by discovery
        std::string hubHost;      // connected to at start when not automatic
    };
    // The running engine's.
    static Connection& Settings();
    // "HOST[:PORT]" from the command line: manual mode to that hub in `remote`; the port becomes
    // the link port in `link`. False (with a log line) for text that is no address, and then
    // neither changes.
    static bool UseHub(std::string_view text, Connection& remote, Config::Settings& link);

    static void Build(Scene& scene);

    // Where the layout puts things (reference pixels).
    static Rect ButtonRect(bool isAutomatic);
    static Rect AddressRect();
    static Rect ConnectRect();
    static Rect BackRect();
    static Rect SoundRect();
};

}  // namespace Brellix
