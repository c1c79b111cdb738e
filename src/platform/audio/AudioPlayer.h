#pragma once

#include <cstdint>

namespace Brellix {

class AudioClip;

// The sound output a platform front end provides (the desktop plays through SDL2_mixer). Until
// one is installed, sounds go to a silent player that plays nothing, so logic runs without a
// sound card. Tests install a player of their own to see what is played.
class AudioPlayer {
  public:
    using Voice = std::uint64_t;  // one playing of one clip; 0 is none
    virtual ~AudioPlayer() = default;

    // Starts `clip` from its beginning at `volume` (0 silent .. 1 full).
    virtual Voice Play(const AudioClip& clip, float volume) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual bool IsPlaying(Voice voice) const = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;

    static AudioPlayer& Current();

    // Installs a player for as long as it lives; the one before comes back afterwards.
    class Installation {
      public:
        explicit Installation(AudioPlayer& player);
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;

      private:
        AudioPlayer* _previous;
    };

  private:
    static AudioPlayer* _installed;
};

}  // namespace Brellix
