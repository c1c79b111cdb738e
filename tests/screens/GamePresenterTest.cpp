#include <gtest/gtest.h>

#include "game/GameSettings.h"
#include "screens/GamePresenter.h"

namespace Brellix {
namespace {

using Pause = GameState::Pause;
using Refusal = GameState::Refusal;

TEST(GamePresenterTest, TheLinkLineSaysWhyTheGameWaitsOrWhichModulesAreMissing) {
    struct Case {
        Pause pause;
        std::vector<int> missing;
        const char* line;
        bool canResume;
    };
    const Case cases[] = {
        {Pause::None, {}, "", false},
        {Pause::None, {2}, "Módulo 2 desconectado", false},
        {Pause::None, {2, 3}, "Módulos 2 y 3 desconectados", false},
        {Pause::None, {1, 4, 12}, "Módulos 1, 4 y 12 desconectados", false},
        {Pause::AllLost, {}, GamePresenter::AllLost, false},
        {Pause::Coach, {}, GamePresenter::CoachPause, true},
        {Pause::ModulesBack, {}, GamePresenter::BackAgain, true},
        {Pause::NoneAnswers, {}, GamePresenter::NoneAnswers, false},
    };
    for (const Case& c : cases) {
        GameState state;
        state.pause = c.pause;
        state.missingModules = c.missing;
        EXPECT_EQ(GamePresenter::LinkLine(state), c.line);
        EXPECT_EQ(state.CanResume(), c.canResume) << c.line;
    }
}

TEST(GamePresenterTest, TheErrorLineSaysWhyAStartWasRefused) {
    struct Case {
        Refusal refusal;
        std::string reason;
        std::string line;
    };
    const Case cases[] = {
        {Refusal::None, "", ""},
        {Refusal::Settings, GameSettings::CountNotWhole, GameSettings::CountNotWhole},
        {Refusal::NoDrill, "", GamePresenter::NoSuchDrill},
        {Refusal::NoConnection, "", GamePresenter::NoConnection},
    };
    for (const Case& c : cases) {
        GameState state;
        state.refusal = c.refusal;
        state.settingsRefusal = c.reason;
        EXPECT_EQ(GamePresenter::RefusalText(state), c.line);
    }
}

}  // namespace
}  // namespace Brellix
