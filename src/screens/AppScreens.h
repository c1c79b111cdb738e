#pragma once

#include <string>
#include <vector>

#include "platform/engine/ScreenList.h"

namespace Brellix {

// The application's screens, in their order. A screen with a menu label also gets a button on
// the start screen.
class AppScreens {
  public:
    struct Screen {
        std::string name;
        ScreenList::Layout layout;
        std::string menuLabel;  // empty: not offered on the start screen
    };

    static const std::vector<Screen>& All();
    static void RegisterAll(ScreenList& screens);
    static constexpr const char* StartScreenName = "Brellix";
};

}  // namespace Brellix
