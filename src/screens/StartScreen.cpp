#include "screens/StartScreen.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiFactory.h"
#include "screens/AppLook.h"
#include "screens/AppScreens.h"

namespace Brellix {

Rect StartScreen::EntryRect(int index) {
    return {80, 420 + index * 136.0f, 560, 112};
}

Rect StartScreen::QuitRect() {
    return {160, 1116, 400, 104};
}

void StartScreen::Build(Scene& scene) {
    Object& canvas = scene.Add(UiFactory::MakeCanvas("Canvas"));
    UiFactory::Panel(canvas, "Fondo", {0, 0, 720, 1280}, AppLook::Background);
    UiFactory::Panel(canvas, "Banda", {0, 0, 720, 360}, AppLook::Accent);
    auto& title = UiFactory::Label(canvas, "Titulo", {0, 110, 720, 130}, "Brellix", 110);
    title.bold = true;
    title.color = Color::White();
    auto& subtitle =
        UiFactory::Label(canvas, "Subtitulo", {40, 250, 640, 60}, "Entrenamiento de reacción", 40);
    subtitle.color = {0.85f, 0.90f, 1, 1};

    int index = 0;
    for (const AppScreens::Screen& screen : AppScreens::All()) {
        if (screen.menuLabel.empty())
            continue;
        auto& button = UiFactory::MakeButton(canvas, screen.name, EntryRect(index++),
                                             screen.menuLabel, AppLook::Accent);
        std::string name = screen.name;
        button.onClick.AddListener(button, [name] { Engine::Current().Screens().Load(name); });
    }

    auto& quit = UiFactory::MakeButton(canvas, "Salir", QuitRect(), "Salir", AppLook::Muted);
    quit.onClick.AddListener(quit, [] { Engine::Current().Quit(); });
}

}  // namespace Brellix
