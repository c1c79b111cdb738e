#include "singleplayer/SinglePlayerModeColors.h"

#include "platform/engine/Callback.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Timer.h"
#include "platform/log/Log.h"
#include "singleplayer/Form.h"
#include "singleplayer/RunDuration.h"
#include "singleplayer/SettingsReader.h"

namespace Brellix {

void SinglePlayerModeColors::Start() {
    if (Button* button = cardButton.Get()) {
        button->onClick.AddListener(*this, [this] {
            StopCards();
            _pacing.Restart(Engine::Current().FrameTime());
            NextCard();
        });
    }
}

void SinglePlayerModeColors::OnEnable() {
    _draw.UseTheRunsChance();
    // A new run replaces one still going, so two runs never interleave their cards.
    StopRun();
    Form* form = Form::main().Get();
    if (!form) {
        Log::Warning("No hay un formulario de ajustes: el ejercicio no muestra cartas");
        return;
    }
    if (cards.empty()) {
        Log::Warning("El mazo del ejercicio no tiene cartas: no se muestra ninguna");
        return;
    }
    SettingsReader reader(form->Values());
    bool read = reader.ReadInt("minutes", _configuration.minutes) &&
                reader.ReadInt("seconds", _configuration.seconds) &&
                reader.ReadInt("betweenTime", _configuration.betweenTime) &&
                reader.ReadBool("sound", _configuration.sound);
    // Optional: values without the choice (an older form) keep the voice on the card's colour.
    _configuration.differentVoice = false;
    if (read && form->Values().contains("differentVoice"))
        read = reader.ReadBool("differentVoice", _configuration.differentVoice);
    if (!read) {
        Log::Warning("No se pudo convertir alguno de los valores: " + reader.Failure());
        return;
    }
    // A card a frame long is a strobe, not a drill.
    if (_configuration.betweenTime < MinimumBetweenTime) {
        Log::Warning("Tiempo entre cartas de " + std::to_string(_configuration.betweenTime) +
                     " s: se usa el mínimo de 1 s");
        _configuration.betweenTime = MinimumBetweenTime;
    }
    Timer::In(CardPacing::EndWait(static_cast<double>(
                  RunDurationSeconds(_configuration.minutes, _configuration.seconds))),
              Callback::Of<&SinglePlayerModeColors::EndCards>(this));
    _pacing.Restart(Engine::Current().FrameTime());
    NextCard();
}

void SinglePlayerModeColors::OnDisable() {
    // Leaving the screen ends the run, as in the other drills.
    StopRun();
}

void SinglePlayerModeColors::StopCards() {
    Timer::StopIn(Callback::Of<&SinglePlayerModeColors::NextCard>(this));
}

void SinglePlayerModeColors::StopRun() {
    StopCards();
    Timer::StopIn(Callback::Of<&SinglePlayerModeColors::EndCards>(this));
}

void SinglePlayerModeColors::NextCard() {
    int index = _draw.Next(static_cast<int>(cards.size()), _lastIndexCard);
    if (index < 0)
        return;
    _lastIndexCard = index;
    ShowCard(cards[index]);
    if (_configuration.sound)
        PlayNextClip(cards[index]);
    Timer::In(_pacing.NextWait(Engine::Current().FrameTime(), _configuration.betweenTime),
              Callback::Of<&SinglePlayerModeColors::NextCard>(this));
}

void SinglePlayerModeColors::PlayNextClip(const Card& card) {
    std::shared_ptr<const AudioClip> clip = card.voice;
    if (_configuration.differentVoice || !clip) {
        int index = _draw.Next(static_cast<int>(audioClips.size()), _lastIndexSound);
        if (index < 0)
            return;
        _lastIndexSound = index;
        clip = audioClips[index];
    }
    if (AudioSource* source = audioSource.Get()) {
        source->clip = std::move(clip);
        source->Play();
    }
}

void SinglePlayerModeColors::ShowCard(const Card& card) {
    cardBackgroundImage->color = card.backgroundColor;
    cardNameText->color = card.textColor;
    cardNameText->text = card.name;
}

void SinglePlayerModeColors::EndCards() {
    StopCards();
    onStopRandom.Invoke();
}

}  // namespace Brellix
