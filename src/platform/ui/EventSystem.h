#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Vector2.h"
#include "platform/ui/UiTree.h"

namespace Brellix {

class PointerEvents;
class ScrollView;
class Selectable;

// Turns the pointer of one frame into widget events, against what is drawn this frame. A press
// goes to the topmost object under the pointer and from there up to the nearest widget that takes
// it; a click is a press and a release on the same widget. A drag that starts on a scroll view
// scrolls it instead of clicking.
//
// No click-through: the screen may change under a finger between the two presses of a double
// click (the first press of "Siguiente" shows the next panel, whose button is at the same spot).
// A press that follows a click closely in time and place acts only on the widget that click
// went to; on any other it is swallowed, so one gesture never works two panels.
//
// Events are not delivered here: they are handed to `post` (the engine's queue in the
// application), so no listener runs while the pointer is being judged. The desktop judges in the
// input step, against the layout last drawn, and the engine runs what was posted right after it.
class EventSystem {
  public:
    using Post = std::function<void(std::function<void()>)>;

    // The pointer as the frame sees it (window pixels).
    struct Pointer {
        Vector2 position;
        bool down = false;  // went down this frame
        bool held = false;
        bool up = false;   // went up this frame
        float scroll = 0;  // wheel steps, > 0 up
        double time = 0;   // seconds, on any clock that only goes forward
    };

    // Reference pixels the pointer moves before a press on a scroll view becomes a drag.
    static constexpr float DragThreshold = 16;
    static constexpr float PixelsPerWheelStep = 60;
    // A second press this soon after a click, this near it (reference pixels), is the same
    // gesture: the usual double-click limits of desktop systems.
    static constexpr double DoubleClickSeconds = 0.5;
    static constexpr float DoubleClickDistance = 40;

    explicit EventSystem(Post post) : _post(std::move(post)) {}

    void Process(const std::vector<UiTree::Item>& items, const Pointer& pointer);

    // The widget a press at `screenPoint` would go to: the nearest enabled one at or above the
    // topmost object there that takes the pointer. nullptr when there is none.
    static Selectable* SelectableAt(const std::vector<UiTree::Item>& items, Vector2 screenPoint);

  private:
    // A press ends the edit of any field with the keyboard other than the one it lands on.
    void EndEditsBesides(const std::vector<UiTree::Item>& items, const Selectable* pressed);
    void Press(const std::vector<UiTree::Item>& items, Vector2 at, double time);
    void Release(const std::vector<UiTree::Item>& items, Vector2 at, double time);
    void Drag(const std::vector<UiTree::Item>& items, Vector2 at);
    void Cancel();

    Post _post;
    Ref<Selectable> _pressed;
    Ref<ScrollView> _scroll;
    Vector2 _pressAt;
    Vector2 _lastAt;
    bool _dragging = false;
    // The last click: where, when and on what (a Selectable or a PointerEvents).
    struct LastClick {
        Vector2 at;
        double time = 0;
        Ref<Component> target;
    };
    std::optional<LastClick> _lastClick;
};

}  // namespace Brellix
