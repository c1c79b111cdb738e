#pragma once

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "setup/SandboxModules.h"

namespace Brellix {

// The layout board panel: the tiles start in a grid and are then dragged to where the modules
// stand; "Continuar" moves on to the game settings.
class HubBoardPanel {
  public:
    struct Parts {
        Object& panel;
        SandboxModules& board;
        Button& next;
    };

    static Parts Build(Object& canvas);
};

}  // namespace Brellix
