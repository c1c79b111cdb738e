#include "platform/ui/UiFactory.h"

#include <algorithm>

namespace Brellix {

Object& UiFactory::Child(Object& parent, std::string name, Rect rect) {
    Object& object = parent.AddChild(std::move(name));
    object.AddComponent<RectTransform>(rect.min(), Vector2{rect.width, rect.height});
    return object;
}

std::unique_ptr<Object> UiFactory::MakeCanvas(std::string name) {
    auto root = Object::Make(std::move(name));
    root->AddComponent<Canvas>();
    return root;
}

Image& UiFactory::Panel(Object& parent, std::string name, Rect rect, Color color) {
    return Child(parent, std::move(name), rect).AddComponent<Image>(color);
}

Text& UiFactory::Label(Object& parent, std::string name, Rect rect, std::string text,
                       float fontSize, Text::Anchor alignment) {
    auto& label =
        Child(parent, std::move(name), rect).AddComponent<Text>(std::move(text), fontSize);
    label.alignment = alignment;
    return label;
}

Button& UiFactory::MakeButton(Object& parent, std::string name, Rect rect, std::string label,
                              Color color) {
    Object& object = Child(parent, std::move(name), rect);
    auto& background = object.AddComponent<Image>(color);
    background.cornerRadius = 16;
    auto& button = object.AddComponent<Button>();
    button.targetGraphic = Ref<Graphic>(background);
    auto& text = Label(object, "Text", {0, 0, rect.width, rect.height}, std::move(label),
                       std::min(44.0f, rect.height * 0.45f));
    text.color = Color::White();
    return button;
}

Toggle& UiFactory::MakeToggle(Object& parent, std::string name, Rect rect, std::string label,
                              bool isOn) {
    Object& object = Child(parent, std::move(name), rect);
    // The whole row takes the press; only the box is drawn.
    object.AddComponent<Image>(Color::Clear());
    auto& toggle = object.AddComponent<Toggle>();
    float side = rect.height;
    auto& box = Panel(object, "Background", {0, 0, side, side}, FieldColor);
    box.cornerRadius = 8;
    auto& mark = Panel(box.GetObject(), "Checkmark",
                       {side * 0.2f, side * 0.2f, side * 0.6f, side * 0.6f}, ButtonColor);
    mark.cornerRadius = 4;
    toggle.targetGraphic = Ref<Graphic>(box);
    toggle.graphic = Ref<Graphic>(mark);
    Label(object, "Label", {side + 20, 0, rect.width - side - 20, side}, std::move(label),
          std::min(40.0f, side * 0.6f), Text::Anchor::MiddleLeft);
    toggle.SetIsOnWithoutNotify(isOn);
    return toggle;
}

InputField& UiFactory::MakeInputField(Object& parent, std::string name, Rect rect, std::string text,
                                      InputField::ContentType type, std::string placeholder) {
    Object& object = Child(parent, std::move(name), rect);
    auto& background = object.AddComponent<Image>(FieldColor);
    background.cornerRadius = 8;
    auto& field = object.AddComponent<InputField>();
    field.targetGraphic = Ref<Graphic>(background);
    field.text = std::move(text);
    field.contentType = type;
    field.placeholder = std::move(placeholder);
    field.fontSize = std::min(40.0f, rect.height * 0.5f);
    return field;
}

}  // namespace Brellix
