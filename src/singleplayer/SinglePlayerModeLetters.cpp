/*
 * Gives SinglePlayerMode its letter deck as pointers and writes the drawn card's name into
 * letterText.
 */
#include "singleplayer/SinglePlayerModeLetters.h"

namespace Brellix {

std::vector<const SinglePlayerMode::Card*> SinglePlayerModeLetters::cards() const {
    return Deck(_cards);
}

void SinglePlayerModeLetters::ShowCard(const Card& card) {
    letterText->text = card.name;
}

}  // namespace Brellix
