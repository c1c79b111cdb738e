#pragma once

#include <optional>
#include <string_view>

#include "records/DrillFacts.h"
#include "records/GameMode.h"
#include "records/Secuencia.h"

namespace Brellix {

// The words the stored tables and the CSV use for modes, outcomes and clocks: plain lower-case
// names, so a researcher reads a row without a code book. The drills' names are their facts'
// (DrillCatalog).
class HistoryNames {
  public:
    static std::string_view Of(GameMode mode);
    static std::string_view Of(Secuencia::FailReason status);
    static std::string_view Of(Secuencia::Clock clock);
    static std::optional<GameMode> Mode(std::string_view name);
    static std::optional<Secuencia::FailReason> Status(std::string_view name);
    static std::optional<Secuencia::Clock> Clock(std::string_view name);

    // The drill's name as the screens show it ("Colores").
    static std::string_view Title(GameMode mode);
    // The outcome as the results list shows it ("Correcto").
    static std::string_view StatusTitle(Secuencia::FailReason status);
    // Whether an outcome is the athlete's own doing and so counts for accuracy: a dropped module
    // or a coach lighting another tile says nothing about the athlete.
    static bool Judged(Secuencia::FailReason status);

    // The athlete of a game played without a name.
    static constexpr std::string_view NoName = "Sin nombre";
};

}  // namespace Brellix
