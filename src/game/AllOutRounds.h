#pragma once

#include <vector>

#include "game/AllOutJudge.h"
#include "game/ModuleBoard.h"
#include "game/RoundHooks.h"
#include "game/SequenceDealer.h"

namespace Brellix {

// The sets of an all-out game: every module lit at once in the go colour and armed, each touch
// handed to the set's judge (a touched module goes dark), and the set's end once every module is
// dark or at its time-out.
class AllOutRounds {
  public:
    AllOutRounds(ModuleBoard& board, const SequenceDealer& dealer, RoundHooks hooks)
        : _board(board), _dealer(dealer), _hooks(std::move(hooks)) {}
    AllOutRounds(const AllOutRounds&) = delete;
    AllOutRounds& operator=(const AllOutRounds&) = delete;

    // Lights a set on `tiles` (none: nothing happens), judged under `rules` from `now`.
    void Deal(const std::vector<int>& tiles, const TouchJudge::Rules& rules, double now);
    void OnTouch(LinkPeer& peer, TouchJudge::Touch touch);
    void OnTimeOut();
    // Nothing lit any more; the sets ended stay counted.
    void Clear() { _judge.Clear(); }
    // A new game: no set ended yet.
    void Reset() { _sets = 0; }
    bool Pending() const { return _judge.Pending(); }
    int SetsEnded() const { return _sets; }

  private:
    void EndSet();
    ModuleBoard& _board;
    const SequenceDealer& _dealer;
    RoundHooks _hooks;
    AllOutJudge _judge;
    int _sets = 0;
};

}  // namespace Brellix
