#include "setup/ModuleItem.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/ColorContrast.h"
#include "sim/DemoModules.h"

namespace Brellix {

void ModuleItem::Init(int id, const Trackable& owner, std::function<void()> action) {
    _onClickEvent.RemoveAllListeners();
    _number = id;
    _onClickEvent.AddListener(owner, std::move(action));
    SetIsOn(false);
}

void ModuleItem::SetIsOn(bool value) {
    _isOn = value;
    _litColor.reset();
    _symbol.clear();
    Paint();
}

void ModuleItem::Light(const Color& color) {
    _isOn = true;
    _symbol.clear();
    if (color.a > 0)
        _litColor = color;  // a colour that cannot be seen keeps the plain on look
    else
        _litColor.reset();
    Paint();
}

void ModuleItem::ShowSymbol(const std::string& symbol, bool target) {
    _isOn = target;
    _litColor.reset();
    _symbol = symbol;
    Paint();
}

void ModuleItem::SetConnected(bool value) {
    _connected = value;
    if (Object* mark = disconnectedMark.Get())
        mark->SetActive(!value);
    Paint();
}

void ModuleItem::StandFor(const NetAddress& address) {
    module = address;
    const DemoModules* demo = Engine::Current().Service<DemoModules>();
    SetVirtual(demo && demo->IsVirtual(address));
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
    const bool symbolShown = _connected && !_symbol.empty();
    if (Text* label = idLabel.Get()) {
        label->text = symbolShown ? _symbol : std::to_string(_number);
        // A symbol is written dark, as the module shows it; the frame says whether it is the
        // target.
        label->color = lit           ? ColorContrast::ReadableTextOn(paint)
                       : symbolShown ? Color{0.10f, 0.10f, 0.12f, 1}
                                     : paint;
    }
    if (Object* mark = virtualMark.Get()) {
        if (Text* words = mark->GetComponent<Text>())
            words->color = lit ? ColorContrast::ReadableTextOn(paint) : virtualColor;
    }
    if (Text* corner = cornerLabel.Get()) {
        corner->text = std::to_string(_number);
        corner->color = paint;
        corner->GetObject().SetActive(symbolShown);
    }
}

void ModuleItem::OnClick() {
    _onClickEvent.Invoke();
}

}  // namespace Brellix
