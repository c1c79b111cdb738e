#pragma once

#include <string_view>

#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "singleplayer/FormSinglePlayerMode.h"

namespace Brellix {

// The colour drill's settings: those of the other drills plus a sound switch and the voice's
// choice. Sound needs at least two seconds between cards, so the switch is checked together with
// the between-time. The voice names the card's colour, or with "Voz distinta del color" on, a
// colour drawn apart from the card; a line under the switch says which is on.
class FormSinglePlayerModeColors : public FormSinglePlayerMode {
  public:
    static constexpr const char* SOUND_KEY = "sound";
    static constexpr const char* DIFFERENT_VOICE_KEY = "differentVoice";
    static constexpr std::string_view DifferentVoiceLabel = "Voz distinta del color";
    static constexpr std::string_view CardVoiceText = "La voz dice el color de la carta";
    static constexpr std::string_view DifferentVoiceText =
        "La voz dice otro color, al azar: el jugador atiende a la carta, no a la voz";

    // Set by the screen layout.
    Ref<Toggle> sonidos;
    Ref<Toggle> vozDistinta;  // optional
    Ref<Text> voiceLine;      // optional: says which voice is on

    ValidateResult ValidarSonido();

  protected:
    void Start() override;
    void InitValues() override;
    void HandleChanges() override;
    std::vector<FormInput> GetAllInputs() override;
    std::vector<Validation> GetAllValidations() override;

  private:
    void ShowVoice();
};

}  // namespace Brellix
