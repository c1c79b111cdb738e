#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/GameSettings.h"
#include "game/ModuleBoard.h"
#include "game/RoundHooks.h"
#include "game/SequenceDealer.h"
#include "game/TouchJudge.h"
#include "link/LinkPeer.h"
#include "platform/geometry/Color.h"

namespace Brellix {

// How a drill's rounds want the tiles when its game starts.
struct TilePlan {
    bool coloured = true;  // every tile at rest in `rest`; else no colour at all (symbol games)
    std::vector<Color> on;
    Color rest = Color::Clear();
    bool coachClicks = false;  // a tile click lights that tile's module (the coach's drill)
};

// What a drill's rounds work on: the game's board and dealer, and what they ask of the game.
struct RoundsParts {
    ModuleBoard& board;
    SequenceDealer& dealer;
    RoundHooks hooks;
};

// The rounds of one drill: what lights at each deal, how each touch, time-out and dropout is
// judged, and when a round ends (it tells the game through RoundHooks::ended). The game holds one
// for the drill it plays and knows no drill itself.
class Rounds {
  public:
    virtual ~Rounds() = default;

    // A new game under `settings`: its palette given to the dealer, nothing ended yet.
    virtual TilePlan Begin(const GameSettings& settings) = 0;
    // Lights the next round among `modules` (none: nothing happens), judged under `rules`.
    virtual void Deal(const std::vector<int>& modules, const TouchJudge::Rules& rules,
                      double now) = 0;
    virtual void OnTouch(LinkPeer& peer, TouchJudge::Touch touch) = 0;
    virtual void OnTimeOut(double now) = 0;
    // Module `number` dropped; whatever of it was lit ends as no fault of the athlete's.
    virtual void OnModuleLost(int number) = 0;
    // Nothing lit or pending any more; what ended stays counted.
    virtual void Clear() = 0;
    // Nothing under way or scheduled (a pause, the game's end).
    virtual void Stop() { Clear(); }
    // A new game: nothing ended yet.
    virtual void Reset() = 0;
    // What the game's count ends on: sequences, sets, rounds or duels.
    virtual int Ended() const = 0;
    // Whether something is lit and waits for its touches.
    virtual bool Lit() const = 0;
    // Whether a module that comes back during the game goes back to the rest colour at once
    // (a symbol game shows it a symbol at the next deal instead).
    virtual bool RestsReturningModules() const { return true; }

    // A single target's, where the drill has one: what it is and what it shows.
    virtual const std::optional<TouchJudge::Target>& Target() const {
        static const std::optional<TouchJudge::Target> none;
        return none;
    }
    virtual std::string Symbol() const { return {}; }
    // A tile click by the coach, in the drill where the coach lights the targets.
    virtual void CoachLights(int /*index*/, double /*now*/) {}
};

}  // namespace Brellix
