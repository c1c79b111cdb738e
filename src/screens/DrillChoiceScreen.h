#pragma once

#include <vector>

#include "platform/geometry/Rect.h"
#include "screens/DrillKind.h"

namespace Brellix {

class Scene;

// "Un jugador": the choice of drill, one button per drill, and "Volver" to the start screen
// (also the back key).
class DrillChoiceScreen {
  public:
    static constexpr const char* Name = "Un jugador";

    struct Drill {
        const char* screen;  // the drill screen's name, also its button's label
        DrillKind kind;
    };
    static const std::vector<Drill>& Drills();

    static void Build(Scene& scene);
    static Rect EntryRect(int index);
};

}  // namespace Brellix
