#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/Rounds.h"
#include "link/NetCode.h"
#include "platform/engine/Ref.h"

namespace Brellix {

// The rounds of a drill with one target at a time (the coach's, colours, letters, numbers,
// go/no-go, focus): its lighting is dealt by the drill's Style, every touch and time-out goes to
// one TouchJudge, and the sequence ends at its verdict or when the target's module drops.
class SingleTargetRounds final : public Rounds {
  public:
    // What tells one such drill from another.
    struct Style {
        // Gives the dealer the game's palette and says how the tiles start.
        std::function<TilePlan(SequenceDealer::Palette&, const GameSettings&)> begin;
        // Lights the next target among the modules through LightAndArm or ShowSymbols; empty
        // where the coach lights the targets.
        std::function<void(SingleTargetRounds&, const std::vector<int>& modules, double now)> deal;
        // A target lit in the no-go colour is to be left alone (GoNoGoJudge).
        bool goNoGo = false;
        // A module back during the game rests in the game's colour at once; a symbol drill shows
        // it a symbol at the next deal instead.
        bool restsReturningModules = true;
    };

    SingleTargetRounds(RoundsParts parts, Style style);

    TilePlan Begin(const GameSettings& settings) override;
    void Deal(const std::vector<int>& modules, const TouchJudge::Rules& rules, double now) override;
    void OnTouch(LinkPeer& peer, TouchJudge::Touch touch) override;
    void OnTimeOut(double now) override;
    void OnModuleLost(int number) override;
    void Clear() override;
    void Reset() override { _recorded = 0; }
    int Ended() const override { return _recorded; }
    bool Lit() const override { return _judge.Pending().has_value(); }
    bool RestsReturningModules() const override { return _style.restsReturningModules; }
    const std::optional<TouchJudge::Target>& Target() const override { return _judge.Pending(); }
    std::string Symbol() const override { return _symbol; }
    void CoachLights(int index, double now) override;

    // For a Style's deal: lights the deal's modules, puts the others out and arms every tile's
    // module (a touch on another one, lit or dark, is an error).
    void LightAndArm(const SequenceDealer::Deal& deal, double now);
    // Shows distinct symbols from [first, last] on every module by `code` when there are at most
    // `maxTiles`; the module with the greatest is the target.
    void ShowSymbols(const std::vector<int>& modules, int maxTiles, int first, int last,
                     NetCode code, double now);
    SequenceDealer& dealer() { return _parts.dealer; }
    ModuleBoard& board() { return _parts.board; }

  private:
    void ArmTarget(int index, Ref<LinkPeer> peer, std::uint64_t armSend, double now);
    void Apply(const TouchJudge::Verdict& verdict, LinkPeer* peer);
    void Record(Secuencia secuencia);

    RoundsParts _parts;
    Style _style;
    TouchJudge _judge;
    // The target's peer and the send number of its arming; the rest of it is the judge's.
    Ref<LinkPeer> _peerPending;
    std::uint64_t _armSend = 0;
    bool _pendingNoGo = false;
    std::string _symbol;  // what the target shows: its letter, its number or #RRGGBB
    int _recorded = 0;
};

}  // namespace Brellix
