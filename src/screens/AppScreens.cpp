#include "screens/AppScreens.h"

#include "screens/RemoteScreen.h"
#include "screens/StartScreen.h"

namespace Brellix {

const std::vector<AppScreens::Screen>& AppScreens::All() {
    // One line per screen; a menu label puts it on the start screen. Coming: "Central",
    // "Un jugador", "Cuenta".
    static const std::vector<Screen> screens = {
        {StartScreenName, StartScreen::Build, ""},
        {RemoteScreen::Name, RemoteScreen::Build, "Modo remoto"},
    };
    return screens;
}

void AppScreens::RegisterAll(ScreenList& screens) {
    for (const Screen& screen : All())
        screens.Register(screen.name, screen.layout);
}

}  // namespace Brellix
