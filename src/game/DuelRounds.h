#pragma once

#include <vector>

#include "game/DuelJudge.h"
#include "game/ModuleBoard.h"
#include "game/RoundHooks.h"
#include "game/SequenceDealer.h"

namespace Brellix {

// The duels of a game: a module lit in each player's colour at once, only those armed, each
// touch or dropout handed to the duel's judge (a touched module goes dark), and the duel's end
// once no light is left or at its time-out.
class DuelRounds {
  public:
    DuelRounds(ModuleBoard& board, SequenceDealer& dealer, RoundHooks hooks)
        : _board(board), _dealer(dealer), _hooks(std::move(hooks)) {}
    DuelRounds(const DuelRounds&) = delete;
    DuelRounds& operator=(const DuelRounds&) = delete;

    // Deals the next duel on `modules` (none: nothing happens), judged under `rules` from `now`.
    void Deal(const std::vector<int>& modules, const TouchJudge::Rules& rules, double now);
    void OnTouch(LinkPeer& peer, TouchJudge::Touch touch);
    void OnModuleLost(int number);
    void OnTimeOut();
    // Nothing lit any more; the duels ended stay counted.
    void Clear() { _judge.Clear(); }
    // A new game: no duel ended yet.
    void Reset() { _duels = 0; }
    bool Pending() const { return _judge.Pending(); }
    int DuelsEnded() const { return _duels; }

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
