#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "platform/ui/Graphic.h"

namespace Brellix {

// The base of the widgets the pointer operates (Button, Toggle, InputField). It takes presses
// only while it is interactable, enabled and shown; its target graphic (usually the Image on the
// same object) is drawn tinted by its state.
class Selectable : public Component {
  public:
    struct ColorBlock {
        Color normal = Color::White();
        Color pressed{0.78f, 0.78f, 0.78f, 1};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    bool interactable = true;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    // interactable, enabled, and on an active object.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }

    // The tint the front end multiplies the target graphic's colour by.
    Color CurrentTint() const;

    // A completed press (down and up on this widget). Does nothing unless interactable.
    virtual void OnPointerClick() = 0;

    // Held down by the pointer right now (drawn pressed); kept by the event system.
    void SetPressed(bool pressed) { _pressed = pressed; }

  protected:
    Selectable() = default;
    // Takes the Image or Text on the same object as the target graphic when none was given.
    void Awake() override;

  private:
    bool _pressed = false;
};

}  // namespace Brellix
