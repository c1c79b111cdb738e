#pragma once

#include <string>
#include <vector>

#include "history/HistoryRecorder.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace Brellix {

// The names from the history that start with what is being typed into a name field, one per
// button under it; a tap writes the name into the field and ends its edit. The buttons are shown
// only while names match the typed text (they stay through the field losing the keyboard, which a
// tap on one of them does first), and hidden each time their panel is shown again.
class AthleteSuggestions : public Component {
  public:
    Ref<InputField> input;
    Ref<HistoryRecorder> recorder;  // its store gives the names
    std::vector<Ref<Button>> buttons;

    // Fills the buttons for `typed` (the field's text while typing).
    void Suggest(const std::string& typed);
    // The names the buttons show now, in order.
    const std::vector<std::string>& Shown() const { return _shown; }

  protected:
    void Start() override;
    void OnEnable() override { Hide(); }
    void Update() override;

  private:
    void Pick(std::size_t index);
    void Hide();

    std::vector<std::string> _shown;
    bool _wasFocused = false;
};

}  // namespace Brellix
