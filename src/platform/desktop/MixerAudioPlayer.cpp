#include "platform/desktop/MixerAudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// Whether a sound device may be there: a sound card, a sound server of the session (which may
// play through one that is not a card, such as Bluetooth headphones), or a driver asked for by
// name. Without any, trying SDL's drivers only costs time: its ALSA driver starts a thread that
// watches for devices, and shutting it down waits for that thread's next tenth of a second.
bool SoundMayBeThere() {
    int card = -1;
    if (snd_card_next(&card) == 0 && card >= 0)
        return true;
    for (const char* name : {"SDL_AUDIODRIVER", "PULSE_SERVER"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    std::error_code error;
    for (const char* socket : {"pulse/native", "pipewire-0"})
        if (std::filesystem::exists(std::filesystem::path(runtime) / socket, error))
            return true;
    return false;
}

}  // namespace

MixerAudioPlayer::MixerAudioPlayer(bool silent) {
    snd_lib_error_set_handler(&KeepAlsaLine);
    const bool mayBeThere = !silent && SoundMayBeThere();
    if (mayBeThere && Open(nullptr)) {
        _opened = true;
        return;
    }
    if (!silent) {
        Log::Detail(mayBeThere ? std::string("SDL_mixer: ") + Mix_GetError()
                               : std::string("Ni tarjeta ni servidor de sonido"));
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
    // Halted under the mixer's lock: no voice is read after this, so the chunks can go.
    Mix_HaltChannel(-1);
    _playing.clear();
    if (_leftForProcessEnd)
        return;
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
