#pragma once

#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/geometry/Rect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Brellix {

// Builds the usual widget objects with a touch-friendly look, so screen layouts read as a list
// of widgets. Every function adds a child to `parent` at `rect` (top-left corner and size in the
// parent's frame) and returns the widget; its object is the widget's GetObject(). Everything can
// be restyled afterwards through the returned components.
class UiFactory {
  public:
    static constexpr Color PanelColor{0.95f, 0.95f, 0.97f, 1};
    static constexpr Color ButtonColor{0.16f, 0.42f, 0.85f, 1};
    static constexpr Color FieldColor{1, 1, 1, 1};

    // A root object holding a canvas with the default reference layout.
    static std::unique_ptr<Object> MakeCanvas(std::string name);

    // A panel: an Image filling `rect`.
    static Image& Panel(Object& parent, std::string name, Rect rect, Color color = PanelColor);
    static Text& Label(Object& parent, std::string name, Rect rect, std::string text,
                       float fontSize = 40, Text::Anchor alignment = Text::Anchor::MiddleCenter);
    // A button with a rounded background and a centred white label (child "Text").
    static Button& MakeButton(Object& parent, std::string name, Rect rect, std::string label,
                              Color color = ButtonColor);
    // A square box (with a check mark child "Checkmark") followed by a label (child "Label").
    static Toggle& MakeToggle(Object& parent, std::string name, Rect rect, std::string label,
                              bool isOn = false);
    static InputField& MakeInputField(
        Object& parent, std::string name, Rect rect, std::string text = {},
        InputField::ContentType type = InputField::ContentType::Standard,
        std::string placeholder = {});

  private:
    static Object& Child(Object& parent, std::string name, Rect rect);
};

}  // namespace Brellix
