#include "platform/ui/Selectable.h"

#include "platform/ui/Image.h"

namespace Brellix {

void Selectable::Awake() {
    if (!targetGraphic.Raw()) {
        if (auto* image = GetComponent<Image>())
            targetGraphic = Ref<Graphic>(image);
    }
}

Color Selectable::CurrentTint() const {
    if (!IsInteractable())
        return colors.disabled;
    return _pressed ? colors.pressed : colors.normal;
}

}  // namespace Brellix
