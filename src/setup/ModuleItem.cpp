#include "setup/ModuleItem.h"

#include <string>

namespace Brellix {

void ModuleItem::Init(int id, const Trackable& owner, std::function<void()> action) {
    _onClickEvent.RemoveAllListeners();
    if (Text* label = idLabel.Get())
        label->text = std::to_string(id);
    _onClickEvent.AddListener(owner, std::move(action));
    SetIsOn(false);
}

void ModuleItem::SetIsOn(bool value) {
    _isOn = value;
    Paint();
}

void ModuleItem::SetConnected(bool value) {
    _connected = value;
    if (Object* mark = disconnectedMark.Get())
        mark->SetActive(!value);
    Paint();
}

void ModuleItem::Paint() {
    const Color& paint = !_connected ? ColorDisconnected : _isOn ? colorOn : colorOff;
    if (Image* body = background.Get())
        body->color = paint;
    if (Text* label = idLabel.Get())
        label->color = paint;
}

void ModuleItem::OnClick() {
    _onClickEvent.Invoke();
}

}  // namespace Brellix
