#pragma once

namespace Brellix {

// The arithmetic of a game's clock, one frame at a time: a timed game counts its time down, a
// game of so many sequences counts it up, and while the game is paused the clock stands still.
// Times are seconds on the frame clock.
class GameTime {
  public:
    // How a game ends: after `duration` seconds, or once `count` sequences are done.
    struct Plan {
        bool byCount = false;
        double duration = 0;
        int count = 0;
    };

    void Begin(const Plan& plan, double now);
    // A frame at `now`; the time since the last one is held when the game is paused in it.
    void Tick(double now, bool paused);
    bool Reached(double now, int sequencesDone) const;
    // What the clock shows: the time left, or for a game by count the time played.
    double Shown(double now) const;
    // The game time played by `now`, never beyond a timed game's duration; 0 before any game.
    double Played(double now) const;

  private:
    Plan _plan;
    double _start = 0;
    double _end = 0;
    double _lastFrame = 0;
};

}  // namespace Brellix
