#include "screens/DrillScreen.h"

#include "platform/engine/Scene.h"
#include "platform/ui/UiFactory.h"
#include "screens/AppLook.h"
#include "screens/DrillCardPanel.h"
#include "screens/DrillFlow.h"
#include "screens/DrillSettingsPanel.h"
#include "services/UIUtils.h"

namespace Brellix {
namespace {

struct EndPanel {
    Object& panel;
    Button& repeat;
    Button& back;
};

// Dims the last card and asks what next. The dimming also takes the taps, so the card under it
// no longer reacts.
EndPanel BuildEndPanel(Object& canvas) {
    Object& panel =
        UiFactory::Panel(canvas, DrillScreen::EndPanelName, {0, 0, 720, 1280}, {0, 0, 0, 0.6f})
            .GetObject();
    panel.SetActive(false);
    auto& box = UiFactory::Panel(panel, "Cuadro", {60, 380, 600, 520});
    box.cornerRadius = 24;
    auto& title = UiFactory::Label(box.GetObject(), "Titulo", {0, 30, 600, 150}, "Fin", 110);
    title.bold = true;
    Button& repeat = UiFactory::MakeButton(box.GetObject(), "Repetir", {60, 220, 480, 120},
                                           "Repetir", AppLook::Accent);
    Button& back = UiFactory::MakeButton(box.GetObject(), "Volver", {60, 370, 480, 120}, "Volver",
                                         AppLook::Muted);
    return {panel, repeat, back};
}

}  // namespace

void DrillScreen::Build(Scene& scene, DrillKind kind, const std::string& title) {
    // Built whole before it joins the scene: the card mode and the form find their widgets set
    // when their first steps run.
    auto canvas = UiFactory::MakeCanvas("Canvas");
    bool withSound = kind == DrillKind::Colours || kind == DrillKind::ColourConflict;
    DrillSettingsPanel::Built settings = DrillSettingsPanel::Build(*canvas, title, withSound);
    DrillCardPanel::Built cards = DrillCardPanel::Build(*canvas, kind);
    EndPanel end = BuildEndPanel(*canvas);

    auto& flow = canvas->AddComponent<DrillFlow>();
    flow.settingsPanel = settings.panel;
    flow.cardPanel = cards.panel;
    flow.endPanel = end.panel;
    settings.start.onClick.AddListener(flow, [&flow] { flow.StartRun(); });
    cards.onStopRandom.AddListener(flow, [&flow] { flow.ShowEnd(); });
    end.repeat.onClick.AddListener(flow, [&flow] { flow.Repeat(); });
    for (Button* back : {&settings.back, &cards.back, &end.back})
        back->onClick.AddListener(flow, [&flow] { flow.Back(); });
    canvas->AddComponent<UIUtils>().onBack.AddListener(flow, [&flow] { flow.Back(); });
    scene.Add(std::move(canvas));
}

}  // namespace Brellix
