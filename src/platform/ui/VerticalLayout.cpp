#include "platform/ui/VerticalLayout.h"

#include "platform/ui/RectTransform.h"

namespace Brellix {

void VerticalLayout::ApplyLayout() {
    auto& self = RectTransform::Of(GetObject());
    float y = padding.y;
    bool first = true;
    for (auto& child : GetObject().Children()) {
        if (child->IsDestroyed() || !child->activeSelf())
            continue;
        auto& rect = RectTransform::Of(*child);
        if (!first)
            y += spacing;
        first = false;
        if (controlChildWidth)
            rect.size.x = self.size.x - 2 * padding.x;
        rect.localPosition = Vector2{padding.x, y} + rect.pivot * rect.size;
        y += rect.size.y;
    }
    self.size.y = y + padding.y;
}

}  // namespace Brellix
