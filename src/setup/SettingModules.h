#pragma once

#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ToggleGroup.h"
#include "services/RandomRange.h"
#include "setup/ColorPalette.h"
#include "setup/InputFieldTime.h"

namespace Brellix {

// The game settings screen: lighting and rest colours, the three times, and how a game ends.
// The game controller reads these fields afresh whenever a game starts. With a preference store,
// the settings of the last started game come back at the next run; without one (or before the
// first game) the colours are drawn at random.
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
    // Go/no-go: the percentage of no-go lightings (10 to 50). Optional.
    Ref<InputField> noIrField;
    // Focus: how many distractor modules light with the target. Optional.
    Ref<InputField> focoField;
    // Memory: milliseconds each module of the sequence stays lit in the show. Optional.
    Ref<InputField> memoriaField;
    // Duel: the two players' names (empty: "Jugador A", "Jugador B"). Optional.
    Ref<InputField> jugadorAField;
    Ref<InputField> jugadorBField;
    std::optional<PreferenceStore> preferences;  // where the last used settings are kept

    // 0 ends a game by time, any other value by count.
    int indexModoFinalizacion() const { return _indexModoFinalizacion; }

    // Called by the screen whenever the end-mode choice changes.
    void ChangeFinishMode();

    // Keeps the settings as they are now for the next run (a game just started on them); stops at
    // the first one that cannot be written and says why.
    Status Remember();

    // Replaces the random source of the initial colour draw.
    void SetRandomRange(RandomRange random) { _randomRange = std::move(random); }

  protected:
    void Start() override;

  private:
    // Chooses one lighting and one rest colour, never at the same palette position.
    void RandomColors();
    // Puts back what Remember kept; false when no colours were kept.
    bool Recall();

    int _indexModoFinalizacion = 0;
    RandomRange _randomRange;  // the run's colours stream once first drawn
};

}  // namespace Brellix
