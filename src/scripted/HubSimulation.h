#pragma once

namespace Brellix {

class Engine;

// Virtual modules for the hub screen, in the program's own process: spawned on loopback the
// first time the hub screen is open, so a newcomer can pair and lay out modules without hardware.
// They stay for the rest of the run and reconnect whenever the hub opens its link again.
class HubSimulation {
  public:
    explicit HubSimulation(int count) : _count(count) {}

    // A frame hook (screen loads happen at the end of a frame). The modules' endpoints come from
    // the engine's endpoint factory, on its clock: they run in the hub's frames.
    void AfterFrame(Engine& engine);

  private:
    int _count;
    bool _spawned = false;
};

}  // namespace Brellix
