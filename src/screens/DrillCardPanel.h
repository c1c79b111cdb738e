#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "screens/DrillKind.h"

namespace Brellix {

// The card panel of a drill: the card, filling most of the window so it reads from a couple of
// metres, its card mode (which starts a run each time the panel is shown) and "Volver". Built
// hidden.
class DrillCardPanel {
  public:
    struct Built {
        Object& panel;
        Event<>& onStopRandom;  // the card mode's end of run
        Button& back;
    };

    static constexpr const char* Name = "Cartas";
    static constexpr const char* CardName = "Carta";

    // Adds the panel to `canvas`, which is not in the scene yet.
    static Built Build(Object& canvas, DrillKind kind);
};

}  // namespace Brellix
