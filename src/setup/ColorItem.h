#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

namespace Brellix {

// One colour toggle of a palette: a toggle painted in the colour it stands for.
class ColorItem : public Component {
  public:
    using Action = std::function<void(ColorItem&)>;

    Ref<Image> backgroundImage;

    const Color& color() const { return _color; }
    void SetColor(const Color& value);

    // Goes to the toggle: writing a new value makes the toggle report the change.
    bool isOn() const;
    void SetIsOn(bool value);

    int id() const { return _id; }

    // Paints the item, gives it its palette position, and has `action` run with this item on
    // every change of the toggle while `owner` lives.
    void Init(const Color& c, int index, const Trackable& owner, Action action);

  protected:
    void Awake() override;

  private:
    Toggle* FindToggle() const;

    mutable Ref<Toggle> _toggleComponent;  // found on first use
    Color _color;
    int _id = -1;
};

}  // namespace Brellix
