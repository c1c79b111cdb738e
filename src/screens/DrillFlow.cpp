#include "screens/DrillFlow.h"

#include "platform/engine/Engine.h"
#include "screens/DrillChoiceScreen.h"

namespace Brellix {
namespace {

void Show(const Ref<Object>& panel, bool shown) {
    if (Object* object = panel.Get())
        object->SetActive(shown);
}

}  // namespace

void DrillFlow::StartRun() {
    Show(settingsPanel, false);
    Show(endPanel, false);
    Show(cardPanel, true);
}

void DrillFlow::ShowEnd() {
    Show(endPanel, true);
}

void DrillFlow::Repeat() {
    Show(endPanel, false);
    // Hidden and shown again, the card mode ends what was left and starts a new run.
    Show(cardPanel, false);
    Show(cardPanel, true);
}

void DrillFlow::Back() {
    Object* cards = cardPanel.Get();
    if (cards && cards->activeSelf()) {
        Show(endPanel, false);
        Show(cardPanel, false);
        Show(settingsPanel, true);
        return;
    }
    Engine::Current().Screens().Load(DrillChoiceScreen::Name);
}

}  // namespace Brellix
