#pragma once

#include <string>
#include <vector>

#include "platform/geometry/Color.h"
#include "singleplayer/SinglePlayerMode.h"
#include "singleplayer/SinglePlayerModeColors.h"

namespace Brellix {

// The decks the drill screens deal: letters, and colour cards whose name is written in whichever
// of black or white reads better on them.
class DrillDecks {
  public:
    struct NamedColour {
        std::string name;
        Color color;
    };

    // The Spanish alphabet, Ñ after N.
    static std::vector<SinglePlayerMode::Card> Letters();
    // The colours of the colour cards, each named in capitals.
    static const std::vector<NamedColour>& Palette();
    // One card per colour, named after it.
    static std::vector<SinglePlayerModeColors::Card> Colours();
    // Every background with the other colours' names: the word never names the colour under it
    // nor the one it is written in, which is the load a coach adds on top of plain colour cards.
    static std::vector<SinglePlayerModeColors::Card> ColourConflict();
};

}  // namespace Brellix
