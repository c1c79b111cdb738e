#include "singleplayer/SinglePlayerModePictures.h"

namespace Brellix {

std::vector<const SinglePlayerMode::Card*> SinglePlayerModePictures::cards() const {
    return Deck(_cards);
}

void SinglePlayerModePictures::ShowCard(const Card& card) {
    // Every card this mode hands out comes from _cards (see cards()).
    pictureImage->sprite = static_cast<const CardPicture&>(card).sprite;
}

}  // namespace Brellix
