#include "platform/audio/AudioPlayer.h"

#include "platform/engine/Engine.h"

namespace Brellix {

namespace {

class SilentPlayer final : public AudioPlayer {
  public:
    Voice Play(const AudioClip&, float) override { return 0; }
    void Stop(Voice) override {}
    bool IsPlaying(Voice) const override { return false; }
    void SetVolume(Voice, float) override {}
};

}  // namespace

AudioPlayer& AudioPlayer::Current() {
    static SilentPlayer silent;  // keeps nothing: every engine may share it
    AudioPlayer* provided = Engine::Current().Service<AudioPlayer>();
    return provided ? *provided : silent;
}

}  // namespace Brellix
