#include "setup/ColorPalette.h"

namespace Brellix {

void ColorPalette::Awake() {
    Object* content = colorsContent.Get();
    if (!content || !colorItemTemplate)
        return;
    _items.assign(colors.size(), nullptr);
    for (std::size_t index = 0; index < colors.size(); ++index) {
        Object& copy = colorItemTemplate.Instantiate(*content);
        ColorItem* item = copy.GetComponent<ColorItem>();
        if (!item)
            continue;
        item->Init(colors[index], static_cast<int>(index), *this,
                   [this](ColorItem& changed) { SetValueColorItem(changed); });
        _items[index] = item;
    }
}

int ColorPalette::CountOn() const {
    int on = 0;
    for (const auto& item : _items)
        on += item && item->isOn() ? 1 : 0;
    return on;
}

void ColorPalette::SetValueColorItem(ColorItem& colorItem) {
    int on = CountOn();
    if (on == 0 && !colorItem.isOn()) {
        colorItem.SetIsOn(true);  // runs this rule again, which then finds one colour on
    } else if (on >= 2 && colorItem.isOn() && !isMultipleColors) {
        for (const auto& item : _items) {
            if (item && item.Get() != &colorItem && item->isOn())
                item->SetIsOn(false);
        }
    }
}

void ColorPalette::SetItemActive(int index) {
    if (!GetObject().ActiveInHierarchy() || index < 0 || index >= static_cast<int>(_items.size()))
        return;
    if (ColorItem* item = _items[index].Get())
        item->SetIsOn(true);
}

std::vector<Color> ColorPalette::selectColor() const {
    std::vector<Color> chosen;
    for (const auto& item : _items) {
        if (item && item->isOn())
            chosen.push_back(item->color());
    }
    return chosen;
}

}  // namespace Brellix
