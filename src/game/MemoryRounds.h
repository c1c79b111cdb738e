#pragma once

#include <vector>

#include "game/GameSettings.h"
#include "game/MemoryJudge.h"
#include "game/ModuleBoard.h"
#include "game/RoundHooks.h"
#include "game/SequenceDealer.h"
#include "platform/engine/Ref.h"

namespace Brellix {

// The rounds of a memory game: a round's sequence drawn and shown one lighting at a time (each
// for the show time, then a short dark gap), then its recall, every module armed again for each
// step, every touch, time-out or dropout handed to the rounds' judge. Trackable for the show's
// timers, which die with it.
class MemoryRounds : public Trackable {
  public:
    MemoryRounds(ModuleBoard& board, SequenceDealer& dealer, RoundHooks hooks)
        : _board(board), _dealer(dealer), _hooks(std::move(hooks)) {}

    // A new game under `rules`, each lighting of its shows lasting `showTime` seconds.
    void SetRules(const TouchJudge::Rules& rules, double showTime);
    // A new game: the next round is the first.
    void Reset() { _judge.Reset(); }
    // Draws the next round on `modules` (none: nothing happens) and begins its show.
    void Deal(const std::vector<int>& modules);
    // The show's next lighting, or the recall once all were shown; and a lighting's end.
    void ShowNext();
    void ShowOff();
    void OnTouch(LinkPeer& peer, TouchJudge::Touch touch);
    void OnTimeOut(double now);
    void OnModuleLost(int number);
    // No round under way and no show lit; what the show has scheduled is left to Stop.
    void Clear() {
        _judge.Clear();
        _lit = 0;
    }
    // Nothing under way: no round, no show lit or scheduled.
    void Stop();
    // Whether a lighting of the show is on now.
    bool ShowLit() const { return _lit > 0; }
    int RoundsEnded() const { return _judge.RoundsEnded(); }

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
