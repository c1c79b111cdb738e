#include "setup/ColorItem.h"

namespace Brellix {

void ColorItem::Awake() {
    FindToggle();
}

Toggle* ColorItem::FindToggle() const {
    // A palette may set the item up before the item's own Awake, while its copy is still
    // joining the scene.
    if (!_toggleComponent)
        _toggleComponent = GetComponent<Toggle>();
    return _toggleComponent.Get();
}

void ColorItem::SetColor(const Color& value) {
    _color = value;
    if (Image* image = backgroundImage.Get())
        image->color = value;
}

bool ColorItem::isOn() const {
    const Toggle* toggle = FindToggle();
    return toggle && toggle->isOn();
}

void ColorItem::SetIsOn(bool value) {
    if (Toggle* toggle = FindToggle())
        toggle->SetIsOn(value);
}

void ColorItem::Init(const Color& c, int index, const Trackable& owner, Action action) {
    SetColor(c);
    _id = index;
    Toggle* toggle = FindToggle();
    if (!toggle)
        return;
    std::weak_ptr<const void> ownerLife = owner.LifeToken();
    toggle->onValueChanged.AddListener(*this, [this, ownerLife, action = std::move(action)](bool) {
        if (!ownerLife.expired())
            action(*this);
    });
}

}  // namespace Brellix
