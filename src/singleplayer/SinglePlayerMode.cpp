#include "singleplayer/SinglePlayerMode.h"

#include "platform/engine/Callback.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Timer.h"
#include "platform/log/Log.h"
#include "singleplayer/Form.h"
#include "singleplayer/RunDuration.h"
#include "singleplayer/SettingsReader.h"

namespace Brellix {

void SinglePlayerMode::OnEnable() {
    _draw.UseTheRunsChance();
    Form* form = Form::main().Get();
    if (!form) {
        Log::Warning("No hay un formulario de ajustes: el ejercicio no muestra cartas");
        return;
    }
    if (cards().empty()) {
        Log::Warning("El mazo del ejercicio no tiene cartas: no se muestra ninguna");
        return;
    }
    ParseValues(form->Values());
    Timer::In(CardPacing::EndWait(static_cast<double>(RunDurationSeconds(minutes, seconds))),
              Callback::Of<&SinglePlayerMode::EndCards>(this));
    _pacing.Restart(Engine::Current().FrameTime());
    NextCard();
}

void SinglePlayerMode::OnDisable() {
    // Leaving the screen ends the run: no more cards, and no end raised behind another screen.
    StopCards();
    Timer::StopIn(Callback::Of<&SinglePlayerMode::EndCards>(this));
}

void SinglePlayerMode::ParseValues(const std::map<std::string, std::string>& values) {
    SettingsReader reader(values);
    // Each value is kept as soon as it reads; the first failure leaves the rest as they were.
    bool read = reader.ReadInt("minutes", minutes) && reader.ReadInt("seconds", seconds) &&
                reader.ReadInt("betweenTime", betweenTime);
    if (!read)
        Log::Warning("No se pudo convertir alguno de los valores: " + reader.Failure());
    if (betweenTime < MinimumBetweenTime) {
        Log::Warning("Tiempo entre cartas de " + std::to_string(betweenTime) +
                     " s: se usa el mínimo de 1 s");
        betweenTime = MinimumBetweenTime;
    }
}

void SinglePlayerMode::NextCard() {
    std::vector<const Card*> deck = cards();
    int index = _draw.Next(static_cast<int>(deck.size()), _lastIndexCard);
    if (index < 0)
        return;
    _lastIndexCard = index;
    ShowCard(*deck[index]);
    Timer::In(_pacing.NextWait(Engine::Current().FrameTime(), betweenTime),
              Callback::Of<&SinglePlayerMode::NextCard>(this));
}

void SinglePlayerMode::StopCards() {
    Timer::StopIn(Callback::Of<&SinglePlayerMode::NextCard>(this));
}

void SinglePlayerMode::EndCards() {
    StopCards();
    onStopRandom.Invoke();
}

}  // namespace Brellix
