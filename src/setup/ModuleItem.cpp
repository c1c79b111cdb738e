#include "setup/ModuleItem.h"

#include <string>

#include "platform/ui/ColorContrast.h"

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
    _litColor.reset();
    Paint();
}

void ModuleItem::Light(const Color& color) {
    _isOn = true;
    if (color.a > 0)
        _litColor = color;  // a colour that cannot be seen keeps the plain on look
    else
        _litColor.reset();
    Paint();
}

void ModuleItem::SetConnected(bool value) {
    _connected = value;
    if (Object* mark = disconnectedMark.Get())
        mark->SetActive(!value);
    Paint();
}

void ModuleItem::SetVirtual(bool value) {
    _virtual = value;
    if (Object* mark = virtualMark.Get())
        mark->SetActive(value);
}

void ModuleItem::Paint() {
    const bool lit = _connected && _litColor;
    const Color& paint = !_connected ? ColorDisconnected
                         : lit       ? *_litColor
                         : _isOn     ? colorOn
                                     : colorOff;
    if (Image* body = background.Get())
        body->color = paint;
    if (Image* behind = plate.Get())
        behind->color = lit ? paint : Color::White();
    if (Text* label = idLabel.Get())
        label->color = lit ? ColorContrast::ReadableTextOn(paint) : paint;
}

void ModuleItem::OnClick() {
    _onClickEvent.Invoke();
}

}  // namespace Brellix
