#include "platform/ui/UiTree.h"

#include <algorithm>

#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"

namespace Brellix {

namespace {

void Walk(Object& object, Canvas& canvas, Vector2 origin, Rect clip,
          std::vector<UiTree::Item>& out) {
    if (object.IsDestroyed() || !object.activeSelf())
        return;
    if (auto* grid = object.GetComponent<GridLayout>(); grid && grid->IsActiveAndEnabled())
        grid->ApplyLayout();
    auto* scroll = object.GetComponent<ScrollView>();
    bool scrolls = scroll && scroll->IsActiveAndEnabled();
    if (scrolls)
        scroll->ApplyScroll();  // lays out its rows too
    Rect rect{origin.x, origin.y, 0, 0};
    Vector2 childOrigin = origin;
    if (object.GetComponent<Canvas>() == &canvas) {
        rect = {0, 0, canvas.referenceSize.x, canvas.referenceSize.y};
        childOrigin = {0, 0};
    } else if (auto* rt = object.GetComponent<RectTransform>()) {
        Vector2 corner = origin + rt->localPosition - rt->pivot * rt->size;
        rect = {corner.x, corner.y, rt->size.x, rt->size.y};
        childOrigin = corner;
    }
    out.push_back({&object, &canvas, rect, clip});
    Rect childClip = clip;
    if (scrolls)
        childClip = clip.Intersect(rect);
    // Indexes: a layout never adds children, but stay safe against a changing vector.
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        Walk(object.Child(i), canvas, childOrigin, childClip, out);
}

void FindCanvases(Object& object, std::vector<Canvas*>& out) {
    if (object.IsDestroyed() || !object.activeSelf())
        return;
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled()) {
        out.push_back(canvas);
        return;  // a canvas inside a canvas is drawn as part of the outer one
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        FindCanvases(object.Child(i), out);
}

bool TakesPointer(const Object& object) {
    for (auto& c : object.Components()) {
        if (c->IsDestroyed() || !c->enabled())
            continue;
        if (auto* g = dynamic_cast<const Graphic*>(c.get()))
            if (g->raycastTarget)
                return true;
        if (dynamic_cast<const Selectable*>(c.get()) || dynamic_cast<const PointerEvents*>(c.get()))
            return true;
    }
    return false;
}

}  // namespace

std::vector<UiTree::Item> UiTree::Collect(const Scene& scene) {
    std::vector<Canvas*> canvases;
    for (auto& root : scene.Roots())
        FindCanvases(*root, canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Item> items;
    for (Canvas* canvas : canvases) {
        Rect screen{0, 0, canvas->referenceSize.x, canvas->referenceSize.y};
        Walk(canvas->GetObject(), *canvas, {0, 0}, screen, items);
    }
    return items;
}

const UiTree::Item* UiTree::HitTest(const std::vector<Item>& items, Vector2 screenPoint) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto point = it->canvas->ScreenToReference(screenPoint);
        if (!point || !it->rect.Contains(*point) || !it->clip.Contains(*point))
            continue;
        if (!it->object)
            return nullptr;  // gone since it was drawn: still covers what lies under it
        if (TakesPointer(*it->object))
            return &*it;
    }
    return nullptr;
}

}  // namespace Brellix
