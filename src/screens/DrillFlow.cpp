#include "screens/DrillFlow.h"

#include "platform/engine/Engine.h"
#include "platform/ui/InputField.h"
#include "screens/DrillChoiceScreen.h"
#include "singleplayer/Form.h"

namespace Brellix {
namespace {

void Show(const Ref<Object>& panel, bool shown) {
    if (Object* object = panel.Get())
        object->SetActive(shown);
}

// Ends the edit of every field under `object` that still has the keyboard, as leaving it would.
void EndEdits(Object& object) {
    if (InputField* field = object.GetComponent<InputField>(); field && field->isFocused())
        field->EndEditNow();
    for (const auto& child : object.Children())
        EndEdits(*child);
}

}  // namespace

void DrillFlow::StartRun() {
    // The run reads the values the form keeps, which a field takes in when its edit ends: one
    // still being typed in ends first, so the run lasts what the fields show (not the value from
    // before, which could be a run of no time that ends at once), however "Comenzar" was pressed.
    if (Object* settings = settingsPanel.Get()) {
        EndEdits(*settings);
        if (const Form* form = settings->GetComponent<Form>(); form && form->isError())
            return;  // what was typed is refused: its message is on the panel
    }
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
