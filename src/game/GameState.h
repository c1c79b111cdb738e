#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Brellix {

// A game as facts, for a screen to word (the hub's GamePresenter): what is shown, why a start was
// refused, why a running game waits, which modules are missing, what the clock shows and how far
// the trail of recent targets has followed the recorded sequences. Nothing here is text a person
// reads, but for the settings' own reason a start was refused with.
struct GameState {
    // Why the last start was refused; None once a game started.
    enum class Refusal { None, Settings, NoDrill, NoConnection };
    // Why a running game waits, if it does.
    enum class Pause {
        None,
        Coach,        // the coach's pause, with a module connected
        AllLost,      // no module connected: the game waits for one back
        ModulesBack,  // the game lost every module and one is back: it waits for Reanudar
        NoneAnswers,  // every connected module has gone silent: nothing is lit until one answers
    };
    // The part of the state a change touched, so a screen words that part alone.
    enum class Part { Shown, Refusal, Link, Trail, Clock };

    // The clock and the trail are shown: a game has started on this controller.
    bool shown = false;
    Refusal refusal = Refusal::None;
    std::string settingsRefusal;  // with Refusal::Settings: the settings' reason, as they word it
    Pause pause = Pause::None;
    // With Pause::None: the numbers of the tiles whose module is not connected, in order.
    std::vector<int> missingModules;
    // The seconds the clock shows (left or played, as the game is ended); none: cleared.
    std::optional<double> clock;
    // How many of the recorded sequences the trail shows the last of (it follows them as each
    // round ends, not as each touch is recorded).
    std::size_t trailLength = 0;

    // Whether "Reanudar" can end the wait now.
    bool CanResume() const { return pause == Pause::Coach || pause == Pause::ModulesBack; }
};

}  // namespace Brellix
