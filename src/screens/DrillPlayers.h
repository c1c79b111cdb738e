#pragma once

#include <optional>

#include "game/GameSettings.h"
#include "records/GameMode.h"
#include "sim/VirtualPlayer.h"

namespace Brellix {

// The virtual athletes in front of the modules for one game, playing what the drill's entry says
// its athletes look for (the no-go colour to let pass, every lit module at once, its own colour,
// a show to remember, a duel's two players). `brellix play` and the window's virtual modules
// both take them from here, so a drill the one plays, the other plays too.
struct DrillPlayers {
    VirtualPlayer::Settings player;
    std::optional<VirtualPlayer::Settings> rival;  // a duel's second player

    // The players of a game of `mode` on `settings`, built on how `base` reacts (and `rivalBase`,
    // for a duel's second player; `base` when none).
    static DrillPlayers For(GameMode mode, const GameSettings& settings,
                            const VirtualPlayer::Settings& base,
                            const std::optional<VirtualPlayer::Settings>& rivalBase = std::nullopt);
};

}  // namespace Brellix
