#include "remote/RemoteButton.h"

#include "platform/engine/Object.h"

namespace Brellix {

void RemoteButton::Awake() {
    _buttonComponent = GetComponent<Button>();
    // Nothing is attached yet, so nothing may be reported.
    if (Button* button = _buttonComponent.Get())
        button->interactable = false;
}

void RemoteButton::SetEnable(bool b) {
    if (Button* button = _buttonComponent.Get())
        button->SetEnabled(b);
    if (Image* icon = iconImg.Get())
        icon->SetEnabled(b);
    if (Text* text = buttonText.Get())
        text->SetEnabled(b);
}

void RemoteButton::SetColor(Color color) {
    if (Image* icon = iconImg.Get())
        icon->color = color;
    if (Text* text = buttonText.Get())
        text->color = color;
}

void RemoteButton::SetText(std::string text) {
    if (Text* label = buttonText.Get())
        label->text = std::move(text);
}

void RemoteButton::SetOnClickListener(std::function<void()> action) {
    Button* button = _buttonComponent.Get();
    if (!button)
        return;
    button->interactable = true;
    // Only arming adds listeners to this button, so clearing them drops exactly the old report.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(*this, std::move(action));
    button->onClick.AddListener(*this, [this] { Disarm(); });
}

void RemoteButton::Disarm() {
    if (Button* button = _buttonComponent.Get())
        button->interactable = false;
}

bool RemoteButton::IsShown() const {
    Button* button = _buttonComponent.Get();
    return button && button->enabled();
}

bool RemoteButton::IsArmed() const {
    Button* button = _buttonComponent.Get();
    return button && button->interactable;
}

}  // namespace Brellix
