#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AudioClip.h"
#include "platform/ui/AudioPlayer.h"

namespace Brellix::Testing {

// Stands in for the sound output: notes every clip started, in order, and keeps a voice playing
// until it is stopped, so a test sees what was played and what still plays.
class RecordingAudioPlayer : public AudioPlayer {
  public:
    std::vector<std::string> started;      // clip names, one per Play
    std::map<Voice, std::string> playing;  // voice -> clip name

    Voice Play(const AudioClip& clip, float) override {
        started.push_back(clip.name());
        playing[++_last] = clip.name();
        return _last;
    }
    void Stop(Voice voice) override { playing.erase(voice); }
    bool IsPlaying(Voice voice) const override { return playing.count(voice) > 0; }
    void SetVolume(Voice, float) override {}

    int plays() const { return static_cast<int>(started.size()); }

    // A tenth of a second of 16-bit mono silence, as a WAV file the clip loader accepts.
    static std::shared_ptr<const AudioClip> SilentClip(std::string name) {
        const std::uint32_t rate = 8000, data = rate / 10 * 2;
        std::vector<std::uint8_t> b;
        auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
        auto put = [&](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        tag("RIFF");
        put(36 + data, 4);
        tag("WAVE");
        tag("fmt ");
        put(16, 4);
        put(1, 2);  // PCM
        put(1, 2);  // mono
        put(rate, 4);
        put(rate * 2, 4);
        put(2, 2);
        put(16, 2);
        tag("data");
        put(data, 4);
        b.resize(b.size() + data, 0);
        return AudioClip::FromBytes(std::move(b), std::move(name));
    }

  private:
    Voice _last = 0;
};

}  // namespace Brellix::Testing
