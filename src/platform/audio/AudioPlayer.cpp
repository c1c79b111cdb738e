#include "platform/audio/AudioPlayer.h"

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

AudioPlayer* AudioPlayer::_installed = nullptr;

AudioPlayer& AudioPlayer::Current() {
    static SilentPlayer silent;
    return _installed ? *_installed : silent;
}

AudioPlayer::Installation::Installation(AudioPlayer& player) : _previous(_installed) {
    _installed = &player;
}

AudioPlayer::Installation::~Installation() {
    _installed = _previous;
}

}  // namespace Brellix
