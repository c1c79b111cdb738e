#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "singleplayer/SinglePlayerMode.h"

namespace Brellix {

// The picture drill: each card is a picture shown in `pictureImage`.
class SinglePlayerModePictures : public SinglePlayerMode {
  public:
    struct CardPicture : Card {
        std::shared_ptr<const Sprite> sprite;
    };

    // Set by the screen layout.
    void SetCards(std::vector<CardPicture> deck) { _cards = std::move(deck); }
    Ref<Image> pictureImage;

    std::vector<const Card*> cards() const override;

  protected:
    void ShowCard(const Card& card) override;

  private:
    std::vector<CardPicture> _cards;
};

}  // namespace Brellix
