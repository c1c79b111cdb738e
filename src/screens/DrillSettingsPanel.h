#pragma once

#include <string>

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"

namespace Brellix {

// The settings panel in front of a drill: duration in minutes and seconds, seconds between cards
// and, for the colour drills, the sound switch, checked by the drill's form (which it carries);
// the error messages; "Comenzar" and "Volver". The initial values pass the checks.
class DrillSettingsPanel {
  public:
    struct Built {
        Object& panel;
        Button& start;
        Button& back;
    };

    static constexpr const char* Name = "Ajustes";

    // Adds the panel to `canvas`, which is not in the scene yet.
    static Built Build(Object& canvas, const std::string& title, bool withSound);
};

}  // namespace Brellix
