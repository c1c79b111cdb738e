#include "screens/AppScreens.h"

#include "screens/DrillChoiceScreen.h"
#include "screens/DrillScreen.h"
#include "screens/HistoryScreen.h"
#include "screens/HubScreen.h"
#include "screens/RemoteScreen.h"
#include "screens/SignInScreen.h"
#include "screens/StartScreen.h"

namespace Brellix {

const std::vector<AppScreens::Screen>& AppScreens::All() {
    // One line per screen; a menu label puts it on the start screen.
    static const std::vector<Screen> screens = [] {
        std::vector<Screen> all = {
            {StartScreenName, StartScreen::Build, ""},
            {HubScreen::Name, HubScreen::Build, "Central"},
            {RemoteScreen::Name, RemoteScreen::Build, "Modo remoto"},
            {DrillChoiceScreen::Name, DrillChoiceScreen::Build, DrillChoiceScreen::Name},
            {SignInScreen::Name, SignInScreen::Build, SignInScreen::Name},
            {HistoryScreen::Name, HistoryScreen::Build, HistoryScreen::Name},
        };
        for (const DrillChoiceScreen::Drill& drill : DrillChoiceScreen::Drills()) {
            std::string title = drill.screen;
            DrillKind kind = drill.kind;
            all.push_back({title,
                           [kind, title](Scene& scene) { DrillScreen::Build(scene, kind, title); },
                           ""});
        }
        return all;
    }();
    return screens;
}

void AppScreens::RegisterAll(ScreenList& screens) {
    for (const Screen& screen : All())
        screens.Register(screen.name, screen.layout);
}

}  // namespace Brellix
