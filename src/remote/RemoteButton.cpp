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
    _color = color;
    if (!_verdict)
        ApplyFace();
}

void RemoteButton::SetText(std::string text) {
    _text = std::move(text);
    if (!_verdict)
        ApplyFace();
}

void RemoteButton::ApplyFace() {
    if (Image* icon = iconImg.Get(); icon && _color)
        icon->color = *_color;
    if (Text* label = buttonText.Get()) {
        if (_color)
            label->color = *_color;
        label->text = _text;
        if (_fontSize > 0)
            label->fontSize = _fontSize;
    }
}

void RemoteButton::ShowVerdict(bool correct) {
    constexpr Color Green{0, 1, 0, 1};
    constexpr Color Red{1, 0, 0, 1};
    Color color = correct ? Green : Red;
    if (Image* icon = iconImg.Get())
        icon->color = color;
    if (Text* label = buttonText.Get()) {
        if (!_verdict)
            _fontSize = label->fontSize;
        label->color = color;
        label->text = std::string(correct ? CorrectText : WrongText);
        label->fontSize = VerdictFontSize;
    }
    _verdict = true;
    if (_verdictRoutine)
        StopRoutine(_verdictRoutine);
    _verdictRoutine = StartRoutine(VerdictTimeout());
}

Routine RemoteButton::VerdictTimeout() {
    co_await WaitForSeconds{VerdictSeconds};
    EndVerdict();
}

void RemoteButton::EndVerdict() {
    if (!_verdict)
        return;
    _verdict = false;
    ApplyFace();
}

void RemoteButton::SetOnClickListener(std::function<void()> action) {
    Button* button = _buttonComponent.Get();
    if (!button)
        return;
    button->interactable = true;
    // Only arming adds listeners to this button, so clearing them drops exactly the old report.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(*this, std::move(action));
    button->onClick.AddListener(*this, &RemoteButton::Disarm);
}

void RemoteButton::NextTarget() {
    EndVerdict();  // the next target matters more than the last verdict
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
