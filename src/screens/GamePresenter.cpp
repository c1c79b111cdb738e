#include "screens/GamePresenter.h"

#include <span>

#include "results/ClockText.h"
#include "screens/SequenceTrail.h"

namespace Brellix {

namespace {

void Write(const Ref<Text>& label, std::string text) {
    if (Text* t = label.Get())
        t->text = std::move(text);
}

}  // namespace

void GamePresenter::Follow(GameManager& game) {
    game.onStateChanged.AddListener(*this,
                                    [this, &game](GameState::Part part) { Present(game, part); });
}

std::string GamePresenter::RefusalText(const GameState& state) {
    switch (state.refusal) {
        case GameState::Refusal::None:
            return "";
        case GameState::Refusal::Settings:
            return state.settingsRefusal;
        case GameState::Refusal::NoDrill:
            return NoSuchDrill;
        case GameState::Refusal::NoConnection:
            return NoConnection;
    }
    return "";
}

std::string GamePresenter::LinkLine(const GameState& state) {
    switch (state.pause) {
        case GameState::Pause::AllLost:
            return AllLost;
        case GameState::Pause::Coach:
            return CoachPause;
        case GameState::Pause::ModulesBack:
            return BackAgain;
        case GameState::Pause::NoneAnswers:
            return NoneAnswers;
        case GameState::Pause::None:
            break;
    }
    const std::vector<int>& missing = state.missingModules;
    std::string numbers;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0)
            numbers += i + 1 == missing.size() ? " y " : ", ";
        numbers += std::to_string(missing[i]);
    }
    if (missing.empty())
        return "";
    return missing.size() == 1 ? "Módulo " + numbers + " desconectado"
                               : "Módulos " + numbers + " desconectados";
}

void GamePresenter::Present(const GameManager& game, GameState::Part part) {
    const GameState& state = game.state();
    switch (part) {
        case GameState::Part::Shown:
            for (const Ref<Text>& text : {timeText, sequenceText}) {
                if (Text* label = text.Get())
                    label->GetObject().SetActive(state.shown);
            }
            break;
        case GameState::Part::Refusal:
            Write(errorText, RefusalText(state));
            break;
        case GameState::Part::Link:
            if (Object* button = resumeButton.Get())
                button->SetActive(state.CanResume());
            Write(linkText, LinkLine(state));
            break;
        case GameState::Part::Trail: {
            const std::vector<Secuencia>& recorded = game.secuencias();
            const std::span<const Secuencia> shown(recorded.data(),
                                                   std::min(state.trailLength, recorded.size()));
            Write(sequenceText, SequenceTrail::Text(shown, limitOfSequence));
            break;
        }
        case GameState::Part::Clock:
            Write(timeText, state.clock ? ClockText::FromSeconds(*state.clock) : "");
            break;
    }
}

}  // namespace Brellix
