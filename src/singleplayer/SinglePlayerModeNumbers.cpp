#include "singleplayer/SinglePlayerModeNumbers.h"

#include <string>

namespace Brellix {

void SinglePlayerModeNumbers::Awake() {
    LoadCards();
}

void SinglePlayerModeNumbers::LoadCards() {
    _cards.clear();
    // In 64 bits: bounds near the ends of the 32-bit range must not overflow the count.
    for (std::int64_t n = minNumber; n <= static_cast<std::int64_t>(maxNumber); ++n)
        _cards.push_back(Card{std::to_string(n)});
}

std::vector<const SinglePlayerMode::Card*> SinglePlayerModeNumbers::cards() const {
    return Deck(_cards);
}

void SinglePlayerModeNumbers::ShowCard(const Card& card) {
    numberText->text = card.name;
}

}  // namespace Brellix
