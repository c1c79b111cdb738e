#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "records/GameMode.h"

namespace Brellix {

// What a drill's results show beside their rows, with the workbook sheet of the same name.
enum class DrillSummary : std::int32_t {
    None = 0,
    GoNoGo = 1,  // counts of go and no-go lightings, rates, d′: sheet "Ir - No ir"
    AllOut = 2,  // each set's touches and time: sheet "Todos"
    Memory = 3,  // each round's steps and ending, the longest sequence: sheet "Memoria"
    Duel = 4,    // each player's counts and mean, the winner: sheet "Duelo"
};

// What an athlete's history follows of a drill from one session to the next.
enum class DrillMeasure : std::int32_t {
    ReactionTime = 0,  // the mean time of the correct touches, and the accuracy
    SetTime = 1,       // all-out: the time to clear a set
    Span = 2,          // memory: the longest sequence repeated
    None = 3,          // nothing one athlete's trend can follow (a duel is two athletes)
};

// The plain facts of one drill, known to every part of the program without the drill's
// behaviour (which the game's drill table adds): how it is named where it is shown or stored,
// its rule, and what its results and history show. Nothing outside these facts and the game's
// table tells one drill from another.
struct DrillFacts {
    GameMode mode = GameMode::None;
    std::string_view name;   // the command line, the stored sessions and their CSV: "ir-no-ir"
    std::string_view title;  // the screens, the history and the reports: "Ir / No ir"
    std::string_view rule;   // one line shown over the board as a game starts
    DrillSummary summary = DrillSummary::None;
    DrillMeasure measure = DrillMeasure::ReactionTime;
    // A target the coach lights by a tile click, in a game that always ends by time and waits
    // no time between sequences.
    bool coachLit = false;
    // How many athletes play at once (a duel's two, each with a name and a colour).
    int athletes = 1;
    // The lighting colours a full game of it takes, the athlete's first: go/no-go's go and no-go
    // colours, a duel's two players', focus's athlete's and two distractors'.
    int colours = 1;
};

// Every drill's facts, the program's nine and any added through a Registration (a drill added
// at run time, such as one a test defines), in the order the screens list them.
class DrillCatalog {
  public:
    static std::vector<DrillFacts> All() {
        std::vector<DrillFacts> all(std::begin(BuiltIn), std::end(BuiltIn));
        all.insert(all.end(), Added().begin(), Added().end());
        return all;
    }
    // The facts of `mode`; a mode that is no drill (GameMode::None) has empty names.
    static DrillFacts Of(GameMode mode) {
        for (const DrillFacts& facts : All())
            if (facts.mode == mode)
                return facts;
        return {};
    }
    static const DrillFacts* Named(std::string_view name) {
        for (const DrillFacts& facts : BuiltIn)
            if (facts.name == name)
                return &facts;
        for (const DrillFacts& facts : Added())
            if (facts.name == name)
                return &facts;
        return nullptr;
    }

    // Adds a drill's facts for as long as it lives.
    class Registration {
      public:
        explicit Registration(DrillFacts facts) : _mode(facts.mode) { Added().push_back(facts); }
        ~Registration() {
            std::erase_if(Added(), [this](const DrillFacts& f) { return f.mode == _mode; });
        }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

      private:
        GameMode _mode;
    };

  private:
    static constexpr DrillFacts BuiltIn[] = {
        {GameMode::Manual, "manual", "Manual", "Toque el módulo que el entrenador encienda",
         DrillSummary::None, DrillMeasure::ReactionTime, true},
        {GameMode::Colores, "colores", "Colores", "Toque el módulo encendido"},
        {GameMode::Letras, "letras", "Letras", "Toque el módulo con la letra más cercana a la Z"},
        {GameMode::Numeros, "numeros", "Números", "Toque el módulo con el número más alto"},
        {GameMode::IrNoIr, "ir-no-ir", "Ir / No ir",
         "Toque el color de ir; deje pasar el color de no ir", DrillSummary::GoNoGo,
         DrillMeasure::ReactionTime, false, 1, 2},
        {GameMode::Todos, "todos", "Todos", "Toque cada módulo encendido lo antes posible",
         DrillSummary::AllOut, DrillMeasure::SetTime},
        {GameMode::Foco, "foco", "Foco", "Toque solo el módulo de su color; ignore los demás",
         DrillSummary::None, DrillMeasure::ReactionTime, false, 1, 3},
        {GameMode::Memoria, "memoria", "Memoria", "Mire la secuencia y tóquela en el mismo orden",
         DrillSummary::Memory, DrillMeasure::Span},
        {GameMode::Duelo, "duelo", "Duelo", "Cada jugador toca su color; gana quien acierte más",
         DrillSummary::Duel, DrillMeasure::None, false, 2, 2},
    };
    static std::vector<DrillFacts>& Added() {
        static std::vector<DrillFacts> added;
        return added;
    }
};

}  // namespace Brellix
