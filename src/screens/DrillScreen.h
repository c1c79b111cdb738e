#pragma once

#include <string>

#include "screens/DrillKind.h"

namespace Brellix {

class Scene;

// One drill's screen: its settings panel, its card panel and the end panel "Fin" with
// "Repetir" and "Volver"; the back key goes back one step (see DrillFlow).
class DrillScreen {
  public:
    static constexpr const char* EndPanelName = "Fin";

    static void Build(Scene& scene, DrillKind kind, const std::string& title);
};

}  // namespace Brellix
