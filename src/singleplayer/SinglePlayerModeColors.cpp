#include "singleplayer/SinglePlayerModeColors.h"

#include "platform/engine/Callback.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "services/Timer.h"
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
    if (!read) {
        Log::Warning("No se pudo convertir alguno de los valores: " + reader.Failure());
        return;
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
        PlayNextClip();
    Timer::In(_pacing.NextWait(Engine::Current().FrameTime(), _configuration.betweenTime),
              Callback::Of<&SinglePlayerModeColors::NextCard>(this));
}

void SinglePlayerModeColors::PlayNextClip() {
    int index = _draw.Next(static_cast<int>(audioClips.size()), _lastIndexSound);
    if (index < 0)
        return;
    _lastIndexSound = index;
    if (AudioSource* source = audioSource.Get()) {
        source->clip = audioClips[index];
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
