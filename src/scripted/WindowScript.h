#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/SdlEvents.h"
#include "scripted/ArmedButtonPresser.h"
#include "scripted/ScriptTimeline.h"
#include "scripted/ScriptedCaptures.h"
#include "scripted/ScriptedPointer.h"

namespace Brellix {

class FrameHooks;

// What works the windowed program from outside it: how many virtual modules the hub is to have
// this run (--simulate; without it, the coach's own choice) and, for tests and documentation, a
// scripted pointer, pictures of given frames, waits for what the screen shows, and a player who
// presses the remote's button whenever it is armed. It adds its options to the command line; once
// that is read, Register puts the drivers asked for on the frame loop. Every value is checked as it
// is read, like the program's other options.
class WindowScript {
  public:
    explicit WindowScript(CLI::App& app);
    WindowScript(const WindowScript&) = delete;
    WindowScript& operator=(const WindowScript&) = delete;

    // The drivers run as frame hooks; this object must outlive the loop that runs them. `frames`
    // is the run's length asked for (0: until the program is closed); returns the length the loop
    // is to keep, 0 when the script ends the run itself, its waits not counted.
    std::uint64_t Register(FrameHooks& hooks, std::uint64_t frames);

  private:
    std::optional<int> _simulate;  // virtual modules for the hub screen; 0 for none
    // Pointer events to push, in the order given per kind.
    std::vector<std::pair<SdlEvents::PointerAction, std::vector<std::string>>> _pointer{
        {SdlEvents::PointerAction::Click, {}},
        {SdlEvents::PointerAction::Press, {}},
        {SdlEvents::PointerAction::Move, {}},
        {SdlEvents::PointerAction::Release, {}}};
    std::vector<std::string> _captures;
    std::vector<std::string> _waitsShown, _waitsHidden;
    bool _pressWhenArmed = false;

    std::optional<ScriptTimeline> _timeline;
    std::optional<ScriptedPointer> _pointerDriver;
    std::optional<ScriptedCaptures> _captureDriver;
    std::optional<ArmedButtonPresser> _presser;
};

}  // namespace Brellix
