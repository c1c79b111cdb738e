#include "screens/AppScreens.h"

#include "screens/SignInScreen.h"
#include "screens/StartScreen.h"

namespace Brellix {

const std::vector<AppScreens::Screen>& AppScreens::All() {
    // One line per screen; a menu label puts it on the start screen. Coming: "Central",
    // "Modo remoto", "Un jugador", "Cuenta".
    static const std::vector<Screen> screens = {
        {StartScreenName, StartScreen::Build, ""},
        {SignInScreen::Name, SignInScreen::Build, SignInScreen::Name},
    };
    return screens;
}

void AppScreens::RegisterAll(ScreenList& screens) {
    for (const Screen& screen : All())
        screens.Register(screen.name, screen.layout);
}

}  // namespace Brellix
