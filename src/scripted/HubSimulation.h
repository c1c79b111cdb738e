#pragma once

#include "game/GameManager.h"
#include "platform/engine/Ref.h"
#include "sim/VirtualModulesRunner.h"
#include "sim/VirtualPlayer.h"

namespace Brellix {

class Engine;

// Virtual modules for the hub screen, in the program's own process: spawned on loopback the
// first time the hub screen is open, so a newcomer can pair and lay out modules without hardware.
// They stay for the rest of the run and reconnect whenever the hub opens its link again. The
// player in front of them plays whatever drill the hub starts, as `brellix play` has it play.
class HubSimulation {
  public:
    explicit HubSimulation(int count) : _count(count) {}

    // A frame hook (screen loads happen at the end of a frame). The modules' endpoints come from
    // the engine's endpoint factory, on its clock: they run in the hub's frames.
    void AfterFrame(Engine& engine);

  private:
    void Spawn(Engine& engine);
    // A game started since the last frame gets the players of its drill.
    void FollowGame(Engine& engine);

    int _count;
    bool _spawned = false;
    VirtualPlayer::Settings _base;  // how the player reacts, whatever the drill
    Ref<VirtualModulesRunner> _runner;
    Ref<GameManager> _playing;  // the game the players were last set for
};

}  // namespace Brellix
