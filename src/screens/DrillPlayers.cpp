#include "screens/DrillPlayers.h"

#include "game/drills/DrillTable.h"
#include "link/ColorWord.h"

namespace Brellix {

namespace {

std::optional<std::uint32_t> WordOf(const std::optional<Color>& c) {
    if (!c)
        return std::nullopt;
    return ColorWord::Encode(c->r, c->g, c->b, c->a);
}

// `base`'s way of reacting, playing `task`; `number` is the player's in a game of several
// athletes (0 when alone). Nothing of another drill's reading is kept.
VirtualPlayer::Settings Playing(VirtualPlayer::Settings base, const AthleteTask& task, int number) {
    base.noGoColor = WordOf(task.letPass);
    base.targetColor = WordOf(task.own);
    base.allOut = task.everyLit;
    base.memory = task.remembers;
    base.duelPlayer = number;
    return base;
}

}  // namespace

DrillPlayers DrillPlayers::For(GameMode mode, const GameSettings& settings,
                               const VirtualPlayer::Settings& base,
                               const std::optional<VirtualPlayer::Settings>& rivalBase) {
    const Drill* drill = DrillTable::Of(mode);
    const std::vector<AthleteTask> tasks =
        drill ? drill->AthletesFor(settings) : std::vector<AthleteTask>{{}};
    const bool several = tasks.size() > 1;
    DrillPlayers players{Playing(base, tasks[0], several ? 1 : 0), std::nullopt};
    if (several)
        players.rival = Playing(rivalBase.value_or(base), tasks[1], 2);
    return players;
}

}  // namespace Brellix
