#pragma once

#include <unordered_map>

#include "platform/engine/Callback.h"
#include "platform/engine/Component.h"

namespace Brellix {

// The application's one service for running a callback later: after a number of seconds, or at
// the end of the current frame. Its routines run on its own long-lived object, so they outlive
// the screen that asked for them; an action whose object has been destroyed is dropped.
class Timer : public Component {
  public:
    // The engine's single instance, created on first use on an object that survives screen
    // changes.
    static Timer& main();

    // Runs `action` once after `segs` seconds, never inside this call. Replaces the entry of the
    // action's method; a replaced routine is not stopped.
    static void In(double segs, Callback action);
    // Stops the routine stored for the action's method, if it has not run yet.
    static void StopIn(const Callback& action);
    // Runs `action` once at the end of the current frame, after drawing.
    static void WaitForEndOffFrame(Callback action);

  protected:
    void Awake() override;

  private:
    static Routine Delayed(double segs, Callback action);
    static Routine AtEndOfFrame(Callback action);

    std::unordered_map<Callback::Key, RoutineId> _corutinas;
};

}  // namespace Brellix
