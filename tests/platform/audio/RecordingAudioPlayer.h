#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/SilentWav.h"

namespace Brellix::Testing {

// Stands in for the sound output: notes every clip started, in order and at the volume it was
// asked for, and keeps a voice playing until it is stopped, so a test sees what was played, how
// loud, and what still plays.
class RecordingAudioPlayer : public AudioPlayer {
  public:
    struct Sound {
        std::string clip;
        float volume;
    };
    std::vector<Sound> played;       // one per Play, at the volume it started with
    std::map<Voice, Sound> playing;  // voices not stopped, at their current volume

    Voice Play(const AudioClip& clip, float volume) override {
        played.push_back({clip.name(), volume});
        playing[++_last] = {clip.name(), volume};
        return _last;
    }
    void Stop(Voice voice) override { playing.erase(voice); }
    bool IsPlaying(Voice voice) const override { return playing.count(voice) > 0; }
    // A voice already stopped stays stopped, as on a real output.
    void SetVolume(Voice voice, float volume) override {
        if (auto it = playing.find(voice); it != playing.end())
            it->second.volume = volume;
    }

    int plays() const { return static_cast<int>(played.size()); }
    // The clip names of `played`, in order.
    std::vector<std::string> started() const {
        std::vector<std::string> names;
        for (const Sound& s : played)
            names.push_back(s.clip);
        return names;
    }

    // A tenth of a second of silence, as a clip named `name`.
    static std::shared_ptr<const AudioClip> SilentClip(std::string name) {
        return AudioClip::FromBytes(SilentWav(0.1f), std::move(name));
    }

  private:
    Voice _last = 0;
};

}  // namespace Brellix::Testing
