#pragma once

#include "platform/geometry/Rect.h"

namespace Brellix {

class Scene;

// The first screen: the title, one button per screen offered in AppScreens, and "Salir".
class StartScreen {
  public:
    static void Build(Scene& scene);

    // Where the buttons go, in the reference layout: entry i, and the quit button.
    static Rect EntryRect(int index);
    static Rect QuitRect();
};

}  // namespace Brellix
