#include "singleplayer/SinglePlayerModeLetters.h"

namespace Brellix {

std::vector<const SinglePlayerMode::Card*> SinglePlayerModeLetters::cards() const {
    std::vector<const Card*> deck;
    for (const Card& card : _cards)
        deck.push_back(&card);
    return deck;
}

void SinglePlayerModeLetters::ShowCard(const Card& card) {
    letterText->text = card.name;
}

}  // namespace Brellix
