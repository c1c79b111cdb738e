#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/GameSettings.h"
#include "game/Rounds.h"
#include "platform/engine/Callback.h"
#include "records/DrillFacts.h"

namespace Brellix {

class GameManager;
class SettingModules;

// One drill as the game plays it: its plain facts (names, rule, summary, history measure), the
// settings it reads beyond every game's own, and the rounds that light and judge it.
struct Drill {
    DrillFacts facts;
    // Whether the game reads the on and rest colour palettes.
    bool coloured = true;
    // Reads the drill's own settings into `settings`; the refusal a person reads when they
    // cannot be used. Empty for a drill with none.
    std::function<std::optional<std::string>(const SettingModules&, GameSettings&)> readSettings;
    // Makes the drill's rounds on the game's board and dealer.
    std::function<std::unique_ptr<Rounds>(RoundsParts)> makeRounds;
    // The game's step that deals the next round, as the delayed-action service keys it (by its
    // method); empty: GameManager::DealRound.
    std::function<Callback(GameManager&)> next;
};

// Every drill the game can play: the nine of the program and any a Registration adds. The only
// place that tells drills apart by behaviour.
class DrillTable {
  public:
    // The drill of `mode`; none for a mode that is no drill.
    static const Drill* Of(GameMode mode);
    static std::vector<const Drill*> All();

    // Adds a drill (facts and behaviour) for as long as it lives: a drill defined at run time,
    // as a test may.
    class Registration {
      public:
        explicit Registration(Drill drill);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

      private:
        DrillCatalog::Registration _facts;
        GameMode _mode;
    };
};

}  // namespace Brellix
