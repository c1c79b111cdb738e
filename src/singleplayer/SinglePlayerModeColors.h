#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "singleplayer/CardDraw.h"
#include "singleplayer/CardPacing.h"

namespace Brellix {

// The colour drill: a card is a coloured background with a name written on it. Each run shows a
// random card at once, another every `betweenTime` seconds and, with sound on, plays a clip with
// each card: the one naming the card's colour, or (the "different voice" choice) a random one
// drawn independently of the card. A tap on the card brings the next one at once. Unlike the
// other drills it starts nothing when its settings do not read.
class SinglePlayerModeColors : public Component {
  public:
    struct Configuration {
        std::int32_t minutes = 0;
        std::int32_t seconds = 0;
        std::int32_t betweenTime = 0;
        bool sound = false;
        // The voice draws its own colour rather than naming the card's.
        bool differentVoice = false;
    };

    struct Card {
        std::string name;
        Color backgroundColor;
        Color textColor;
        // The clip that names the background's colour.
        std::shared_ptr<const AudioClip> voice = nullptr;
    };

    // Set by the screen layout.
    Ref<Button> cardButton;
    Ref<Image> cardBackgroundImage;
    Ref<Text> cardNameText;
    Ref<AudioSource> audioSource;
    std::vector<Card> cards;
    // Clips are immutable and shared with whoever loaded them.
    std::vector<std::shared_ptr<const AudioClip>> audioClips;
    Event<> onStopRandom;

    // Reads the settings and starts a new run; also the shown step of the screen.
    void OnEnable() override;
    // Cancels the pending next card; the card on screen and a playing clip stay.
    void StopCards();

    const Configuration& configuration() const { return _configuration; }

  protected:
    void Start() override;
    void OnDisable() override;

  private:
    void NextCard();
    void ShowCard(const Card& card);
    void PlayNextClip(const Card& card);
    void EndCards();
    // Cancels both the next card and the end of the run.
    void StopRun();

    std::int32_t _lastIndexCard = -1;
    std::int32_t _lastIndexSound = -1;
    Configuration _configuration;
    CardDraw _draw;
    CardPacing _pacing;
};

}  // namespace Brellix
