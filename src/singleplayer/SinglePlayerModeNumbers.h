#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"
#include "singleplayer/SinglePlayerMode.h"

namespace Brellix {

// The number drill: the deck holds minNumber to maxNumber in ascending order, built once when
// the component is created; each card is written in `numberText`.
class SinglePlayerModeNumbers : public SinglePlayerMode {
  public:
    // Set by the screen layout (before the component is created, for the bounds).
    std::int32_t minNumber = 1;
    std::int32_t maxNumber = 9;
    Ref<Text> numberText;

    std::vector<const Card*> cards() const override;

  protected:
    void Awake() override;
    void ShowCard(const Card& card) override;

  private:
    void LoadCards();

    std::vector<Card> _cards;
};

}  // namespace Brellix
