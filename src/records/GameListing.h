#pragma once

#include <array>
#include <string>
#include <vector>

#include "records/GameMode.h"
#include "records/Secuencia.h"

namespace Brellix {

// What a finished game hands to its results, its workbook and its history: which drill it was,
// so that nothing downstream infers the drill from the rows, and what it recorded.
struct GameListing {
    GameMode mode = GameMode::None;
    std::vector<Secuencia> secuencias;   // in recorded order
    double tiempo = 0;                   // total time of the game, seconds
    std::array<std::string, 2> players;  // a duel's athletes, by player number - 1
};

}  // namespace Brellix
