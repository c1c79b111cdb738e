#pragma once

#include "platform/engine/Ref.h"
#include "platform/ui/Toggle.h"
#include "singleplayer/FormSinglePlayerMode.h"

namespace Brellix {

// The colour drill's settings: those of the other drills plus a sound switch. Sound needs at
// least two seconds between cards, so the switch is checked together with the between-time.
class FormSinglePlayerModeColors : public FormSinglePlayerMode {
  public:
    static constexpr const char* SOUND_KEY = "sound";

    // Set by the screen layout.
    Ref<Toggle> sonidos;

    ValidateResult ValidarSonido();

  protected:
    void InitValues() override;
    void HandleChanges() override;
    std::vector<FormInput> GetAllInputs() override;
    std::vector<Validation> GetAllValidations() override;
};

}  // namespace Brellix
