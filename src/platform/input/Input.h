#pragma once

#include <optional>
#include <string_view>

#include "platform/geometry/Vector2.h"
#include "platform/input/KeyCode.h"

namespace Brellix {

// The input state of the current frame, read statically by components (like a platform's input
// class). The front end reports what happened since the last frame (pointer and key events, in
// order) and calls BeginFrame at the start of each frame's input step; from then until the next
// BeginFrame every reading gives the same answers.
//
// The one virtual button is "Fire1": the primary mouse button or a touch. Positions are window
// pixels, origin at the top-left corner, y downwards.
class Input {
  public:
    static constexpr std::string_view Fire1 = "Fire1";

    // Readings. An unknown button name reads as never pressed.
    static bool GetButtonDown(std::string_view button);  // went down during this frame
    static bool GetButton(std::string_view button);      // held at the start of this frame
    static bool GetButtonUp(std::string_view button);    // went up during this frame
    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();  // wheel steps this frame; y > 0 scrolls up
    // One press gives one down, however long the key is held (key repeat is not a press).
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    // When the pointer last went down (in this frame or before), on the engine's clock in
    // seconds, as the front end stamped the event; none when it gave no stamp.
    static std::optional<double> LastPressAt();

    // Reports from the front end. A press and its release within one frame still count: the
    // frame sees the button go down and up, and not held.
    static void PointerMoved(Vector2 position);
    static void PointerPressed(Vector2 position, std::optional<double> at = std::nullopt);
    static void PointerReleased(Vector2 position);
    static void Scrolled(float steps);
    static void KeyPressed(KeyCode key);
    static void KeyReleased(KeyCode key);

    static void BeginFrame();
    // Back to nothing pressed, pointer at (0, 0) (tests, and losing the window).
    static void Reset();
};

}  // namespace Brellix
