#include "screens/StartScreen.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiFactory.h"
#include "screens/AppScreens.h"

namespace Brellix {

namespace {

constexpr Color Background{0.96f, 0.96f, 0.98f, 1};
constexpr Color Accent{0.10f, 0.33f, 0.70f, 1};
constexpr Color QuitColor{0.45f, 0.47f, 0.52f, 1};

}  // namespace

Rect StartScreen::EntryRect(int index) {
    return {80, 460 + index * 150.0f, 560, 120};
}

Rect StartScreen::QuitRect() {
    return {160, 1100, 400, 110};
}

void StartScreen::Build(Scene& scene) {
    Object& canvas = scene.Add(UiFactory::MakeCanvas("Canvas"));
    UiFactory::Panel(canvas, "Fondo", {0, 0, 720, 1280}, Background);
    UiFactory::Panel(canvas, "Banda", {0, 0, 720, 360}, Accent);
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
                                             screen.menuLabel, Accent);
        std::string name = screen.name;
        button.onClick.AddListener(button, [name] { Engine::Current().Screens().Load(name); });
    }
    if (index == 0) {
        UiFactory::Label(canvas, "Vacio", {80, 460, 560, 120}, "Todavía no hay pantallas que abrir",
                         36)
            .color = QuitColor;
    }

    auto& quit = UiFactory::MakeButton(canvas, "Salir", QuitRect(), "Salir", QuitColor);
    quit.onClick.AddListener(quit, [] { Engine::Current().Quit(); });
}

}  // namespace Brellix
