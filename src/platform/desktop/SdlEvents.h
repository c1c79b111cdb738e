#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/engine/Clock.h"
#include "platform/geometry/Vector2.h"

union SDL_Event;
struct ImGuiIO;

namespace Brellix {

// Empties SDL's event queue once a frame: keyboard and text go to ImGui (for the text fields),
// the pointer and the keys the application reads go to Input, and closing the window asks to
// quit.
//
// ImGui's SDL2 backend reads the pointer from SDL_GetMouseState, and only while the window has
// focus; under the offscreen driver no window has focus and pushed events do not change that
// state. So the pointer ImGui sees is kept here, from the events themselves, with a latch so a
// press and release inside one frame still reach ImGui as a press.
class SdlEvents {
  public:
    using Quit = std::function<void()>;

    explicit SdlEvents(Quit quit) : _quit(std::move(quit)) {}

    // `keysToText`: a text field has the keyboard, so Escape belongs to it and is not the back key.
    // A press is reported with its own moment on `clock` (the engine's), from SDL's stamp.
    void Pump(bool keysToText, const Clock& clock);
    // Whether the window was uncovered, shown or resized since the last call: its picture must
    // be drawn again.
    bool TakeExposed() { return std::exchange(_exposed, false); }
    // Call between ImGui_ImplSDL2_NewFrame and ImGui::NewFrame.
    void ApplyPointerTo(ImGuiIO& io);

    // What a pushed pointer event does; a click is a press and a release at once.
    enum class PointerAction { Click, Press, Move, Release };
    // Pushes the primary button's events at `windowPoint` into SDL's queue, as a mouse would.
    static void PushPointer(PointerAction action, Vector2 windowPoint);
    static void PushClick(Vector2 windowPoint) { PushPointer(PointerAction::Click, windowPoint); }

    // SDL stamps each event as it enters SDL's queue, in whole milliseconds of ticks that are not
    // even a plain floor of its clock (its tick count rounds up for part of every second). So the
    // desktop installs this as SDL's event filter: it runs on whichever thread adds the event, at
    // that moment, and overwrites the stamp with microseconds of the steady clock (modulo 2^32,
    // which Pump undoes for any event younger than an hour).
    static int Restamp(void* userdata, SDL_Event* event);

  private:
    void Handle(const SDL_Event& event, bool keysToText);
    // The moment of an event stamped by Restamp, on the clock.
    double StampToClock(std::uint32_t stamp) const;

    Quit _quit;
    Vector2 _pointer{-1e9f, -1e9f};
    bool _down = false;
    bool _pressedSinceFrame = false;
    bool _exposed = false;
    const Clock* _clock = nullptr;
    // The clock's reading and the steady clock's microseconds at the same moment of this pump.
    double _clockNow = 0;
    std::uint32_t _microsNow = 0;
};

}  // namespace Brellix
