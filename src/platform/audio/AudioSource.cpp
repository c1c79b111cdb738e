#include "platform/audio/AudioSource.h"

namespace Brellix {

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    if (_voice)
        AudioPlayer::Current().SetVolume(_voice, EffectiveVolume());
}

void AudioSource::Play() {
    Stop();
    if (clip)
        _voice = AudioPlayer::Current().Play(*clip, EffectiveVolume());
}

void AudioSource::Stop() {
    if (_voice)
        AudioPlayer::Current().Stop(_voice);
    _voice = 0;
}

bool AudioSource::isPlaying() const {
    return _voice && AudioPlayer::Current().IsPlaying(_voice);
}

}  // namespace Brellix
