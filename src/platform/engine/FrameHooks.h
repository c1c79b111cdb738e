#pragma once

#include <functional>
#include <vector>

namespace Brellix {

class Engine;

// Steps a frame loop runs between frames, besides the engine's own: what works the program from
// outside it, such as a scripted player or the virtual modules that come with a screen. The loop
// runs them once before its first frame and after every frame, once its screen loads are done, so
// a hook acts on what the frame left and for the frame to come (Engine::FrameCount() + 1).
class FrameHooks {
  public:
    using Hook = std::function<void(Engine&)>;

    // Hooks run in the order they were added.
    void Add(Hook hook);
    void Run(Engine& engine) const;

  private:
    std::vector<Hook> _hooks;
};

}  // namespace Brellix
