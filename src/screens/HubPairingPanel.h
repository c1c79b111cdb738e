#pragma once

#include "link/UDPServer.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "screens/HubDemoChoice.h"
#include "setup/PairingModules.h"
#include "setup/SandboxModules.h"

namespace Brellix {

// The first hub panel: how many modules there are (typed, or stepped with "-" and "+"), the
// "Módulos de demostración" choice, one tile per module to tap for its pairing, the error line, the
// loading panel that covers the tiles while a module is asked, and "Siguiente", usable once every
// tile is paired.
class HubPairingPanel {
  public:
    struct Parts {
        PairingModules& pairing;
        InputField& count;
        HubDemoChoice& demo;
    };

    static Parts Build(Object& canvas, SandboxModules& board);
    // Keeps every paired tile's look true to `server`'s links: a module that went away is shown
    // disconnected, never as paired, until it is back.
    static void WatchLinks(PairingModules& pairing, UDPServer& server);
};

}  // namespace Brellix
