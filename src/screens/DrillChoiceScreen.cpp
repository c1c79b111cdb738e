#include "screens/DrillChoiceScreen.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/UiFactory.h"
#include "screens/AppLook.h"
#include "screens/AppScreens.h"
#include "services/UIUtils.h"

namespace Brellix {
namespace {

void Open(const std::string& screen) {
    Engine::Current().Screens().Load(screen);
}

}  // namespace

const std::vector<DrillChoiceScreen::Drill>& DrillChoiceScreen::Drills() {
    static const std::vector<Drill> drills{
        {"Letras", DrillKind::Letters},
        {"Números", DrillKind::Numbers},
        {"Imágenes", DrillKind::Pictures},
        {"Colores", DrillKind::Colours},
        {"Colores en conflicto", DrillKind::ColourConflict},
    };
    return drills;
}

Rect DrillChoiceScreen::EntryRect(int index) {
    return {80, 300 + index * 150.0f, 560, 120};
}

void DrillChoiceScreen::Build(Scene& scene) {
    Object& canvas = scene.Add(UiFactory::MakeCanvas("Canvas"));
    UiFactory::Panel(canvas, "Fondo", {0, 0, 720, 1280}, AppLook::Background);
    auto& title = UiFactory::Label(canvas, "Titulo", {0, 80, 720, 110}, Name, 72);
    title.bold = true;
    title.color = AppLook::Accent;
    UiFactory::Label(canvas, "Subtitulo", {40, 190, 640, 60}, "Elija un ejercicio", 36);

    int index = 0;
    for (const Drill& drill : Drills()) {
        auto& button = UiFactory::MakeButton(canvas, drill.screen, EntryRect(index++), drill.screen,
                                             AppLook::Accent);
        std::string screen = drill.screen;
        button.onClick.AddListener(button, [screen] { Open(screen); });
    }
    UiFactory::Label(canvas, "Conflicto", {80, EntryRect(index - 1).max().y + 4, 560, 40},
                     "la palabra nombra otro color que el fondo", 26)
        .color = AppLook::Muted;

    auto& back =
        UiFactory::MakeButton(canvas, "Volver", AppLook::BackRect, "Volver", AppLook::Muted);
    back.onClick.AddListener(back, [] { Open(AppScreens::StartScreenName); });
    canvas.AddComponent<UIUtils>().onBack.AddListener(canvas,
                                                      [] { Open(AppScreens::StartScreenName); });
}

}  // namespace Brellix
