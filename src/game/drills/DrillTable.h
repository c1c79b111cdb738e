#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameSettings.h"
#include "game/Rounds.h"
#include "platform/engine/Callback.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "platform/ui/InputField.h"
#include "records/DrillFacts.h"

namespace Brellix {

class GameManager;
class SettingModules;

// What one athlete in front of the modules looks for in a game of a drill: a person's play, and
// the virtual athletes' (which mimic it). By default the athlete touches the one lit target.
struct AthleteTask {
    std::optional<Color> letPass{};  // a module lit in it is let pass (the no-go colour)
    std::optional<Color> own{};  // the athlete's colour: the module lit in it, whatever else is lit
    bool everyLit = false;       // every lit module is a target, touched one after the other
    bool remembers = false;      // a shown sequence is remembered and touched in its order
};

// The one setting a drill has of its own on the settings panel, and the name a coach's console
// reads and writes it by.
struct OwnSetting {
    std::string_view consoleKey;  // "noGoPercent"
    Ref<InputField> SettingModules::*field = nullptr;
};

// One drill as the game plays it: its plain facts (names, rule, summary, history measure), the
// settings it reads beyond every game's own, and the rounds that light and judge it.
struct Drill {
    // The name of a lighting colour as people read it; empty for a colour without one.
    using ColourName = std::function<std::string(const Color&)>;

    DrillFacts facts{};
    // Whether the game reads the on and rest colour palettes.
    bool coloured = true;
    // Reads the drill's own settings into `settings`; the refusal a person reads when they
    // cannot be used. Empty for a drill with none.
    std::function<std::optional<std::string>(const SettingModules&, GameSettings&)> readSettings{};
    // Makes the drill's rounds on the game's board and dealer.
    std::function<std::unique_ptr<Rounds>(RoundsParts)> makeRounds{};
    // The game's step that deals the next round, as the delayed-action service keys it (by its
    // method); empty: GameManager::DealRound.
    std::function<Callback(GameManager&)> next{};

    // The rule over the board for a game on `settings`, naming the colours it asks for; empty
    // (or a colour without a name): the plain rule of its facts.
    std::function<std::string(const GameSettings&, const ColourName&)> namedRule{};
    // What each athlete looks for, the first player's first; empty: one athlete who touches
    // the lit target.
    std::function<std::vector<AthleteTask>(const GameSettings&)> athletes{};
    // Its one setting of its own, if it has one.
    std::optional<OwnSetting> ownSetting{};

    // The rule for a game on `settings`: the named one when every colour it names has a name.
    std::string RuleFor(const GameSettings& settings, const ColourName& colourName) const;
    // The athletes of a game on `settings`: at least one.
    std::vector<AthleteTask> AthletesFor(const GameSettings& settings) const;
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
