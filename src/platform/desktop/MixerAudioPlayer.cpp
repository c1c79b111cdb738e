#include "platform/desktop/MixerAudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

namespace Brellix {

namespace {

// ALSA's complaints (a machine without a sound card has several), for the log file only: the
// person is told in one Spanish line.
void KeepAlsaLine(const char* file, int line, const char* function, int, const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    Log::Detail(std::string("ALSA ") + file + ":" + std::to_string(line) + " " + function + ": " +
                text);
}

}  // namespace

MixerAudioPlayer::MixerAudioPlayer(bool silent) {
    snd_lib_error_set_handler(&KeepAlsaLine);
    if (!silent && Open(nullptr)) {
        _opened = true;
        return;
    }
    if (!silent) {
        Log::Detail(std::string("SDL_mixer: ") + Mix_GetError());
        Log::Warning("Sin dispositivo de sonido: los sonidos se reproducen en silencio");
    }
    _opened = Open("dummy");
    if (!_opened)
        Log::Warning(std::string("No se pudo abrir el sonido: ") + Mix_GetError());
}

bool MixerAudioPlayer::Open(const char* driver) {
    if (driver)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(16);
    return true;
}

MixerAudioPlayer::~MixerAudioPlayer() {
    if (!_opened)
        return;
    Mix_HaltChannel(-1);
    _playing.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<Mix_Chunk> MixerAudioPlayer::Decode(const AudioClip& clip) {
    // Decoded per playing: clips are short, and a chunk then lives exactly as long as its voice.
    SDL_RWops* rw = SDL_RWFromConstMem(clip.bytes().data(), static_cast<int>(clip.bytes().size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Warning("No se pudo decodificar el sonido " + clip.name() + ": " + Mix_GetError());
        return nullptr;
    }
    return std::shared_ptr<Mix_Chunk>(chunk, Mix_FreeChunk);
}

AudioPlayer::Voice MixerAudioPlayer::Play(const AudioClip& clip, float volume) {
    if (!_opened)
        return 0;
    auto chunk = Decode(clip);
    if (!chunk)
        return 0;
    int channel = Mix_PlayChannel(-1, chunk.get(), 0);
    if (channel < 0) {
        Log::Warning("No hay canal libre para el sonido " + clip.name());
        return 0;
    }
    // A channel reused for a new voice ends the voice that had it.
    std::erase_if(_playing, [&](const auto& entry) { return entry.second.channel == channel; });
    Voice voice = ++_next;
    _playing[voice] = {channel, std::move(chunk)};
    SetVolume(voice, volume);
    return voice;
}

void MixerAudioPlayer::Stop(Voice voice) {
    auto it = _playing.find(voice);
    if (it == _playing.end())
        return;
    Mix_HaltChannel(it->second.channel);
    _playing.erase(it);
}

bool MixerAudioPlayer::IsPlaying(Voice voice) const {
    auto it = _playing.find(voice);
    return it != _playing.end() && Mix_Playing(it->second.channel) &&
           Mix_GetChunk(it->second.channel) == it->second.chunk.get();
}

void MixerAudioPlayer::SetVolume(Voice voice, float volume) {
    auto it = _playing.find(voice);
    if (it != _playing.end())
        Mix_Volume(it->second.channel,
                   static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

}  // namespace Brellix
