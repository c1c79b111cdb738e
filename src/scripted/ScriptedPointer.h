#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/SdlEvents.h"
#include "platform/geometry/Vector2.h"

namespace Brellix {

// Pointer events at given frames (--click, --press, --move, --release X,Y@FRAME, in window
// pixels): each goes into SDL's queue just before its frame, so its frame's input step takes it
// the way it takes a person's (event pump, pointer state, widget hit test).
class ScriptedPointer {
  public:
    struct Event {
        Vector2 at;
        std::uint64_t frame = 0;
        SdlEvents::PointerAction action = SdlEvents::PointerAction::Click;
    };

    // "X,Y@FRAME"; nothing when the text is not of that form.
    static std::optional<Event> Parse(const std::string& text, SdlEvents::PointerAction action);

    explicit ScriptedPointer(std::vector<Event> events) : _events(std::move(events)) {}

    // A frame hook: pushes the events of the script frame to come, in the order given.
    void AfterFrame(std::uint64_t coming);

  private:
    std::vector<Event> _events;
};

}  // namespace Brellix
