#pragma once

#include <vector>

#include "game/AllOutJudge.h"
#include "game/Rounds.h"

namespace Brellix {

// The sets of an all-out game: every module lit at once in the go colour and armed, each touch
// handed to the set's judge (a touched module goes dark), and the set's end once every module is
// dark or at its time-out.
class AllOutRounds final : public Rounds {
  public:
    explicit AllOutRounds(RoundsParts parts)
        : _board(parts.board), _dealer(parts.dealer), _hooks(std::move(parts.hooks)) {}

    // The go colour is the first on colour.
    TilePlan Begin(const GameSettings& settings) override;
    // Lights a set on `tiles` (none: nothing happens), judged under `rules` from `now`.
    void Deal(const std::vector<int>& tiles, const TouchJudge::Rules& rules, double now) override;
    void OnTouch(LinkPeer& peer, TouchJudge::Touch touch) override;
    void OnTimeOut(double now) override;
    // A set's dark modules wait for nothing; a dropped lit one is judged at the set's time-out.
    void OnModuleLost(int) override {}
    // Nothing lit any more; the sets ended stay counted.
    void Clear() override { _judge.Clear(); }
    // A new game: no set ended yet.
    void Reset() override { _sets = 0; }
    bool Lit() const override { return _judge.Pending(); }
    int Ended() const override { return _sets; }
    bool RestsReturningModules() const override { return false; }

  private:
    void EndSet();
    ModuleBoard& _board;
    SequenceDealer& _dealer;
    RoundHooks _hooks;
    AllOutJudge _judge;
    int _sets = 0;
};

}  // namespace Brellix
