#pragma once

#include <functional>
#include <optional>

#include "game/GameTime.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Brellix {

// The running clock of a game: a routine that keeps its GameTime on the frame time, says what it
// shows, and ends the game when its time or its count is reached. There is one clock per game.
class GameClock {
  public:
    using Plan = GameTime::Plan;
    // What the clock watches of its game, and how it ends it.
    struct Game {
        std::function<bool()> running;
        std::function<bool()> paused;
        std::function<int()> sequencesDone;
        std::function<void()> finish;
        std::function<void(double)> show;  // the seconds the clock shows now
    };

    // The routines run on `owner`.
    GameClock(Component& owner, Game game) : _owner(owner), _game(std::move(game)) {}
    GameClock(const GameClock&) = delete;
    GameClock& operator=(const GameClock&) = delete;

    void SetPlan(const Plan& plan) { _plan = plan; }
    // None before the first game.
    const std::optional<Plan>& plan() const { return _plan; }
    // Starts a fresh clock on the plan, stopping any clock still running.
    void Start();
    // The routine that keeps the time of one game on `plan`, from its first step to the game's
    // end.
    Routine Run(Plan plan);
    // The game time played by `now` in the last game started.
    double Played(double now) const { return _time.Played(now); }

  private:
    Component& _owner;
    Game _game;
    std::optional<Plan> _plan;
    std::optional<RoutineId> _running;
    GameTime _time;
};

}  // namespace Brellix
