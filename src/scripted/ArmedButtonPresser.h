#pragma once

#include <cstdint>
#include <string>

namespace Brellix {

class Engine;
class RemoteButton;

// Testing support: a player who never misses on the remote screen. Each time the hub arms the
// shown button, a mouse click at the button's middle goes into SDL's event queue, so the press
// takes the same way as a real one (event pump, pointer state, widget hit test, click). What the
// face shows (the module number while pairing, a letter, a number) goes to the log, as the player
// would read it.
class ArmedButtonPresser {
  public:
    // A frame hook; the click is handled in the next frame's input step.
    void AfterFrame(Engine& engine);

  private:
    void NoteFace(const RemoteButton& button);

    // A click takes a frame or two to reach the button; one that got lost is pushed again.
    static constexpr std::uint64_t RetryFrames = 30;

    bool _pushed = false;
    std::uint64_t _pushedAt = 0;
    std::string _face;  // the last text logged
};

}  // namespace Brellix
