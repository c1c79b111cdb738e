#pragma once

#include <vector>

#include "game/GameSettings.h"
#include "game/MemoryJudge.h"
#include "game/Rounds.h"
#include "platform/engine/Ref.h"

namespace Brellix {

// The rounds of a memory game: a round's sequence drawn and shown one lighting at a time (each
// for the show time, then a short dark gap), then its recall, every module armed again for each
// step, every touch, time-out or dropout handed to the rounds' judge. Trackable for the show's
// timers, which die with it.
class MemoryRounds final : public Rounds, public Trackable {
  public:
    explicit MemoryRounds(RoundsParts parts)
        : _board(parts.board), _dealer(parts.dealer), _hooks(std::move(parts.hooks)) {}

    // The show's colour is the first on colour; each lighting lasts the show time.
    TilePlan Begin(const GameSettings& settings) override;
    // A new game under `rules`, each lighting of its shows lasting `showTime` seconds.
    void SetRules(const TouchJudge::Rules& rules, double showTime);
    // A new game: the next round is the first.
    void Reset() override { _judge.Reset(); }
    // Draws the next round on `modules` (none: nothing happens) and begins its show; the rules
    // are the game's, given at its start.
    void Deal(const std::vector<int>& modules, const TouchJudge::Rules& rules, double now) override;
    // The show's next lighting, or the recall once all were shown; and a lighting's end.
    void ShowNext();
    void ShowOff();
    void OnTouch(LinkPeer& peer, TouchJudge::Touch touch) override;
    void OnTimeOut(double now) override;
    void OnModuleLost(int number) override;
    // No round under way and no show lit; what the show has scheduled is left to Stop.
    void Clear() override {
        _judge.Clear();
        _lit = 0;
    }
    // Nothing under way: no round, no show lit or scheduled.
    void Stop() override;
    // Whether a lighting of the show is on now (the recall waits for touches unlit).
    bool Lit() const override { return _lit > 0; }
    int Ended() const override { return _judge.RoundsEnded(); }

  private:
    // Every module armed for the expected step.
    void ArmStep();
    void Apply(const MemoryJudge::Verdict& verdict, LinkPeer* peer);
    void StopShow();
    ModuleBoard& _board;
    SequenceDealer& _dealer;
    RoundHooks _hooks;
    MemoryJudge _judge;
    double _showTime = GameSettings::DefaultShowTime;
    int _lit = 0;  // the module lit in the show now (0: none)
};

}  // namespace Brellix
