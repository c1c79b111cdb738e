#pragma once

namespace Brellix {

class Engine;
class LinkEndpointFactory;

// Virtual modules for the hub screen, in the program's own process: spawned on loopback the
// first time the hub screen is open, so a newcomer can pair and lay out modules without hardware.
// They stay for the rest of the run and reconnect whenever the hub opens its link again.
class HubSimulation {
  public:
    // The modules' endpoints come from `endpoints` (on the engine's clock: they run in its frames).
    HubSimulation(int count, LinkEndpointFactory& endpoints)
        : _count(count), _endpoints(endpoints) {}

    // Call after each frame: screen loads happen at the end of a frame.
    void AfterFrame(Engine& engine);

  private:
    int _count;
    LinkEndpointFactory& _endpoints;
    bool _spawned = false;
};

}  // namespace Brellix
