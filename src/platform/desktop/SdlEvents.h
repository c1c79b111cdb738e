#pragma once

#include <functional>

#include "platform/ui/Vector2.h"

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
    void Pump(bool keysToText);
    // Call between ImGui_ImplSDL2_NewFrame and ImGui::NewFrame.
    void ApplyPointerTo(ImGuiIO& io);

    // What a pushed pointer event does; a click is a press and a release at once.
    enum class PointerAction { Click, Press, Move, Release };
    // Pushes the primary button's events at `windowPoint` into SDL's queue, as a mouse would.
    static void PushPointer(PointerAction action, Vector2 windowPoint);
    static void PushClick(Vector2 windowPoint) { PushPointer(PointerAction::Click, windowPoint); }

  private:
    void Handle(const SDL_Event& event, bool keysToText);

    Quit _quit;
    Vector2 _pointer{-1e9f, -1e9f};
    bool _down = false;
    bool _pressedSinceFrame = false;
};

}  // namespace Brellix
