#pragma once

#include <utility>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"
#include "singleplayer/SinglePlayerMode.h"

namespace Brellix {

// The letter drill: each card is a letter written in `letterText`.
class SinglePlayerModeLetters : public SinglePlayerMode {
  public:
    // Set by the screen layout.
    void SetCards(std::vector<Card> deck) { _cards = std::move(deck); }
    Ref<Text> letterText;

    std::vector<const Card*> cards() const override;

  protected:
    void ShowCard(const Card& card) override;

  private:
    std::vector<Card> _cards;
};

}  // namespace Brellix
