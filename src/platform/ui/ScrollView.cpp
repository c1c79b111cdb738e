#include "platform/ui/ScrollView.h"

#include <algorithm>

#include "platform/ui/VerticalLayout.h"

namespace Brellix {

float ScrollView::MaxScroll() const {
    auto* view = GetComponent<RectTransform>();
    auto* c = content.Get();
    if (!view || !c)
        return 0;
    return std::max(0.0f, c->size.y - view->size.y);
}

void ScrollView::SetScrollPosition(float pixels) {
    _scroll = std::clamp(pixels, 0.0f, MaxScroll());
    ApplyScroll();
}

void ScrollView::ApplyScroll() {
    auto* c = content.Get();
    if (!c)
        return;
    if (auto* view = GetComponent<RectTransform>())
        c->size.x = view->size.x;
    if (auto* layout = c->GetComponent<VerticalLayout>())
        layout->ApplyLayout();
    _scroll = std::clamp(_scroll, 0.0f, MaxScroll());
    c->localPosition = Vector2{0, -_scroll} + c->pivot * c->size;
}

ScrollView& ScrollView::Make(Object& object, float rowSpacing) {
    auto& view = RectTransform::Of(object);
    auto& scroll = object.AddComponent<ScrollView>();
    Object& contentObject = object.AddChild("Content");
    auto& rect = contentObject.AddComponent<RectTransform>(Vector2{}, Vector2{view.size.x, 0});
    contentObject.AddComponent<VerticalLayout>().spacing = rowSpacing;
    scroll.content = Ref<RectTransform>(rect);
    return scroll;
}

}  // namespace Brellix
