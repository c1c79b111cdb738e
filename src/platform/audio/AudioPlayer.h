#pragma once

#include <cstdint>

namespace Brellix {

class AudioClip;

// The sound output a platform front end provides to the engine (the desktop plays through
// SDL2_mixer, `Engine::Provision<AudioPlayer>`). Where none is provided, sounds go to a silent
// player that plays nothing, so logic runs without a sound card. Tests provide a player of their
// own to see what is played.
class AudioPlayer {
  public:
    using Voice = std::uint64_t;  // one playing of one clip; 0 is none
    virtual ~AudioPlayer() = default;

    // Starts `clip` from its beginning at `volume` (0 silent .. 1 full).
    virtual Voice Play(const AudioClip& clip, float volume) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual bool IsPlaying(Voice voice) const = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;

    // The running engine's player, or the silent one.
    static AudioPlayer& Current();
};

}  // namespace Brellix
