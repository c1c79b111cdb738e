#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "singleplayer/CardDraw.h"
#include "singleplayer/CardPacing.h"

namespace Brellix {

// A card drill: each time its screen is shown it reads the current form's settings, shows a
// random card at once, another every `betweenTime` seconds (never the same twice in a row, also
// across showings) and after the run's duration stops and raises onStopRandom. The concrete modes
// supply the deck and how a card is shown. All of them pace their cards under the one delayed
// action of NextCard, so stopping the cards of one stops those of whichever mode runs.
class SinglePlayerMode : public Component {
  public:
    struct Card {
        std::string name;
    };

    Event<> onStopRandom;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t betweenTime = 0;

    // The deck in order, whatever the concrete card type.
    virtual std::vector<const Card*> cards() const = 0;

    // Cancels the pending next card; what is on screen stays.
    void StopCards();

  protected:
    void OnEnable() override;
    void OnDisable() override;

    virtual void ParseValues(const std::map<std::string, std::string>& values);
    virtual void NextCard();
    virtual void ShowCard(const Card& card) = 0;

    // What cards() hands out for a mode's own deck: a pointer to each card, in order.
    template <typename CardType>
    static std::vector<const Card*> Deck(const std::vector<CardType>& cards) {
        std::vector<const Card*> deck;
        deck.reserve(cards.size());
        for (const CardType& card : cards)
            deck.push_back(&card);
        return deck;
    }

  private:
    void EndCards();

    std::int32_t _lastIndexCard = -1;
    CardDraw _draw;
    CardPacing _pacing;
};

}  // namespace Brellix
