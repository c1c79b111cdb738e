#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/engine/Component.h"

namespace Brellix {

// Plays one clip at a time through the platform's audio player. Muted, it goes on playing
// silently (so unmuting mid-clip is heard from there on).
class AudioSource : public Component {
  public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;

    bool mute() const { return _mute; }
    void SetMute(bool mute);

    // Plays `clip` from its beginning, cutting off whatever this source was still playing.
    // Without a clip it only stops.
    void Play();
    void Stop();
    bool isPlaying() const;

  protected:
    void OnDisable() override { Stop(); }

  private:
    float EffectiveVolume() const { return _mute ? 0.0f : volume; }

    bool _mute = false;
    AudioPlayer::Voice _voice = 0;
};

}  // namespace Brellix
