#pragma once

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
};

}  // namespace Brellix
