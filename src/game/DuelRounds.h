#pragma once

#include <vector>

#include "game/DuelJudge.h"
#include "game/Rounds.h"

namespace Brellix {

// The duels of a game: a module lit in each player's colour at once, only those armed, each
// touch or dropout handed to the duel's judge (a touched module goes dark), and the duel's end
// once no light is left or at its time-out.
class DuelRounds final : public Rounds {
  public:
    explicit DuelRounds(RoundsParts parts)
        : _board(parts.board), _dealer(parts.dealer), _hooks(std::move(parts.hooks)) {}

    // The players' colours are the first two on colours.
    TilePlan Begin(const GameSettings& settings) override;
    // Deals the next duel on `modules` (none: nothing happens), judged under `rules` from `now`.
    void Deal(const std::vector<int>& modules, const TouchJudge::Rules& rules, double now) override;
    void OnTouch(LinkPeer& peer, TouchJudge::Touch touch) override;
    void OnModuleLost(int number) override;
    void OnTimeOut(double now) override;
    // Nothing lit any more; the duels ended stay counted.
    void Clear() override { _judge.Clear(); }
    // A new game: no duel ended yet.
    void Reset() override { _duels = 0; }
    bool Lit() const override { return _judge.Pending(); }
    int Ended() const override { return _duels; }

  private:
    void Judged(const DuelJudge::Verdict& verdict);
    void EndDuel();
    ModuleBoard& _board;
    SequenceDealer& _dealer;
    RoundHooks _hooks;
    DuelJudge _judge;
    int _duels = 0;
};

}  // namespace Brellix
