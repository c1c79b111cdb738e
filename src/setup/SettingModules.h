#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ToggleGroup.h"
#include "services/RandomRange.h"
#include "setup/ColorPalette.h"
#include "setup/InputFieldTime.h"

namespace Brellix {

// The game settings screen: lighting and rest colours, the three times, and how a game ends.
// The game controller reads these fields afresh whenever a game starts.
class SettingModules : public Component {
  public:
    Ref<ColorPalette> colorOnPalette;
    Ref<ColorPalette> colorOffPalette;
    Ref<InputFieldTime> timeoutField;
    Ref<InputFieldTime> beetwenTimeField;
    Ref<ToggleGroup> modoFinalizacionToggleGroup;
    std::vector<Ref<Object>> groupModoFinalizacion;  // one per end mode, in mode order
    Ref<InputFieldTime> durationField;
    Ref<InputField> cantEncendidoField;
    // Milliseconds below which a touch is a false start; 0 turns the check off. Optional.
    Ref<InputField> anticipacionField;

    // 0 ends a game by time, any other value by count.
    int indexModoFinalizacion() const { return _indexModoFinalizacion; }

    // Called by the screen whenever the end-mode choice changes.
    void ChangeFinishMode();

    // Replaces the random source of the initial colour draw.
    void SetRandomRange(RandomRange random) { _randomRange = std::move(random); }

  protected:
    void Start() override;

  private:
    // Chooses one lighting and one rest colour, never at the same palette position.
    void RandomColors();

    int _indexModoFinalizacion = 0;
    RandomRange _randomRange = UnseededRandomRange();
};

}  // namespace Brellix
