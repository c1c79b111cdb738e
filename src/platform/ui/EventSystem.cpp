#include "platform/ui/EventSystem.h"

#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"

namespace Brellix {

namespace {

template <class T>
T* NearestEnabled(Object* object) {
    for (; object; object = object->Parent()) {
        for (auto& c : object->Components()) {
            if (auto* t = dynamic_cast<T*>(c.get());
                t && !t->IsDestroyed() && t->IsActiveAndEnabled())
                return t;
        }
    }
    return nullptr;
}

Object* Hit(const std::vector<UiTree::Item>& items, Vector2 at) {
    const UiTree::Item* item = UiTree::HitTest(items, at);
    return item ? item->object : nullptr;
}

float ScaleAt(const std::vector<UiTree::Item>& items, Vector2 at) {
    const UiTree::Item* item = UiTree::HitTest(items, at);
    return item ? item->canvas->scaleFactor() : 1.0f;
}

}  // namespace

Selectable* EventSystem::SelectableAt(const std::vector<UiTree::Item>& items, Vector2 screenPoint) {
    return NearestEnabled<Selectable>(Hit(items, screenPoint));
}

void EventSystem::Process(const std::vector<UiTree::Item>& items, const Pointer& pointer) {
    if (pointer.scroll != 0) {
        if (auto* view = NearestEnabled<ScrollView>(Hit(items, pointer.position)))
            view->ScrollBy(-pointer.scroll * PixelsPerWheelStep);
    }
    if (pointer.down)
        Press(items, pointer.position, pointer.time);
    if (pointer.held || pointer.up)
        Drag(items, pointer.position);
    if (pointer.up)
        Release(items, pointer.position, pointer.time);
    _lastAt = pointer.position;
}

void EventSystem::EndEditsBesides(const std::vector<UiTree::Item>& items,
                                  const Selectable* pressed) {
    for (const UiTree::Item& item : items) {
        if (!item.object)
            continue;  // destroyed since it was drawn
        for (auto& c : item.object->Components()) {
            auto* field = dynamic_cast<InputField*>(c.get());
            if (!field || field == pressed || !field->isFocused() || field->IsDestroyed())
                continue;
            Ref<InputField> target(field);
            _post([target] {
                if (auto* f = target.Get())
                    f->EndEditNow();
            });
        }
    }
}

void EventSystem::Press(const std::vector<UiTree::Item>& items, Vector2 at, double time) {
    Cancel();
    Object* hit = Hit(items, at);
    _pressAt = _lastAt = at;
    auto* down = NearestEnabled<PointerEvents>(hit);
    auto* selectable = NearestEnabled<Selectable>(hit);
    // What was typed is taken before the press does anything (a button's click comes later).
    EndEditsBesides(items, selectable);
    Component* target = selectable ? static_cast<Component*>(selectable) : down;
    if (_lastClick && target) {
        const LastClick& last = *_lastClick;
        Vector2 moved = at - last.at;
        const bool sameGesture =
            time - last.time < DoubleClickSeconds &&
            std::hypot(moved.x, moved.y) < DoubleClickDistance * ScaleAt(items, at);
        // Also when the clicked widget is gone: its click changed the screen under the finger.
        if (sameGesture && last.target.Get() != target)
            return;  // the rest of a gesture begun on another widget
    }
    if (down) {
        Ref<PointerEvents> target(down);
        _post([target] {
            if (auto* t = target.Get())
                t->OnPointerDown();
        });
    }
    _pressed = Ref<Selectable>(selectable);
    // A pointer-down target acts at the press: that is its click.
    if (down && !selectable)
        _lastClick = LastClick{at, time, Ref<Component>(down)};
    _scroll = Ref<ScrollView>(NearestEnabled<ScrollView>(hit));
    if (auto* p = _pressed.Get())
        p->SetPressed(true);
}

void EventSystem::Drag(const std::vector<UiTree::Item>& items, Vector2 at) {
    auto* view = _scroll.Get();
    if (!view)
        return;
    float scale = ScaleAt(items, _pressAt);
    if (!_dragging) {
        Vector2 moved = at - _pressAt;
        if (std::hypot(moved.x, moved.y) < DragThreshold * scale)
            return;
        // From here on this gesture scrolls; it is no longer a press on a row.
        _dragging = true;
        if (auto* p = _pressed.Get())
            p->SetPressed(false);
        _pressed = nullptr;
        _lastAt = _pressAt;
    }
    view->ScrollBy(-(at.y - _lastAt.y) / (scale > 0 ? scale : 1));
}

void EventSystem::Release(const std::vector<UiTree::Item>& items, Vector2 at, double time) {
    Selectable* pressed = _pressed.Get();
    if (pressed && SelectableAt(items, at) == pressed) {
        _lastClick = LastClick{at, time, Ref<Component>(pressed)};
        Ref<Selectable> target(pressed);
        _post([target] {
            if (auto* t = target.Get())
                t->OnPointerClick();
        });
    }
    Cancel();
}

void EventSystem::Cancel() {
    if (auto* p = _pressed.Get())
        p->SetPressed(false);
    _pressed = nullptr;
    _scroll = nullptr;
    _dragging = false;
}

}  // namespace Brellix
