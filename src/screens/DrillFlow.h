#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace Brellix {

// The steps of a drill screen: its settings panel, then the cards, then the end panel over the
// last card. Showing the cards starts a run (the card mode reads the settings when shown) and
// hiding them stops it, so every step here is a matter of which panel is shown.
class DrillFlow : public Component {
  public:
    // Set by the screen layout.
    Ref<Object> settingsPanel;
    Ref<Object> cardPanel;
    Ref<Object> endPanel;

    // From the settings' start button.
    void StartRun();
    // When the run's time is up: "Fin" over the last card.
    void ShowEnd();
    // A fresh run with the same settings.
    void Repeat();
    // One step back: from the cards or the end panel to the settings, from the settings to the
    // choice of drills.
    void Back();
};

}  // namespace Brellix
