#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "setup/ColorItem.h"

namespace Brellix {

// A row of colour toggles. A single-choice palette keeps exactly one colour chosen; a
// multiple-choice one keeps one or more. The last chosen colour can never be switched off.
class ColorPalette : public Component {
  public:
    std::vector<Color> colors;
    Ref<Object> colorsContent;
    ObjectTemplate colorItemTemplate;  // an object with a Toggle and a ColorItem
    bool isMultipleColors = false;

    // The chosen colours, in palette order.
    std::vector<Color> selectColor() const;

    // The selection rule; every toggle calls it after each change of its state.
    void SetValueColorItem(ColorItem& colorItem);

    // Chooses colour `index`, but only while the palette is shown.
    void SetItemActive(int index);

    const std::vector<Ref<ColorItem>>& items() const { return _items; }

  protected:
    void Awake() override;

  private:
    int CountOn() const;

    std::vector<Ref<ColorItem>> _items;
};

}  // namespace Brellix
