#pragma once

#include <map>
#include <memory>

#include "platform/audio/AudioPlayer.h"

struct Mix_Chunk;

namespace Brellix {

// Plays clips through SDL2_mixer, one mixer channel per voice. When the sound device cannot be
// opened it logs one warning and opens SDL's dummy driver instead, so clips still "play" (at real
// time, silently) and the program behaves the same with and without a sound card.
class MixerAudioPlayer final : public AudioPlayer {
  public:
    // `silent` goes straight to the dummy driver (headless runs).
    explicit MixerAudioPlayer(bool silent);
    ~MixerAudioPlayer() override;
    MixerAudioPlayer(const MixerAudioPlayer&) = delete;
    MixerAudioPlayer& operator=(const MixerAudioPlayer&) = delete;

    Voice Play(const AudioClip& clip, float volume) override;
    void Stop(Voice voice) override;
    bool IsPlaying(Voice voice) const override;
    void SetVolume(Voice voice, float volume) override;

    // For a player the process ends with: its destruction stops every voice but leaves the device
    // open, for the process's end to close. Closing it waits on SDL's audio thread, which plays
    // out two more buffers, and on ALSA for its device-watching thread's next tenth of a second:
    // time the person waits for the window to go, to close what the system closes anyway. After
    // the voices stop, SDL's threads only play silence and watch for devices, touching nothing of
    // the program's.
    void LeaveOpenForProcessEnd() { _leftForProcessEnd = true; }

  private:
    struct Playing {
        int channel;
        std::shared_ptr<Mix_Chunk> chunk;
    };
    bool Open(const char* driver);
    std::shared_ptr<Mix_Chunk> Decode(const AudioClip& clip);

    bool _opened = false;
    bool _leftForProcessEnd = false;
    Voice _next = 0;
    std::map<Voice, Playing> _playing;
};

}  // namespace Brellix
