#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace Brellix {

int GridLayout::Columns() const {
    if (constraintCount > 0)
        return constraintCount;
    auto* rect = GetComponent<RectTransform>();
    float step = cellSize.x + spacing.x;
    if (!rect || step <= 0)
        return 1;
    float room = rect->size.x - padding.x + spacing.x;  // the last column needs no spacing
    return std::max(1, static_cast<int>(std::floor(room / step)));
}

void GridLayout::ApplyLayout() {
    int columns = Columns();
    int index = 0;
    for (auto& child : GetObject().Children()) {
        if (child->IsDestroyed() || !child->activeSelf())
            continue;
        auto& rect = RectTransform::Of(*child);
        int column = index % columns;
        int row = index / columns;
        Vector2 cell{padding.x + column * (cellSize.x + spacing.x),
                     padding.y + row * (cellSize.y + spacing.y)};
        rect.size = cellSize;
        rect.localPosition = cell + rect.pivot * cellSize;
        ++index;
    }
}

void GridLayout::OnEnable() {
    ApplyLayout();
    _endOfFrames = StartRoutine(PlaceAtEndOfFrames());
}

Routine GridLayout::PlaceAtEndOfFrames() {
    // Queued when the layout is switched on, so it runs before end-of-frame actions asked for
    // after that (such as switching it off again).
    for (;;) {
        co_await WaitForEndOfFrame{};
        ApplyLayout();
    }
}

}  // namespace Brellix
