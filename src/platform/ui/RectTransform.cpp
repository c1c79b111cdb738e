#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/ui/Canvas.h"

namespace Brellix {

namespace {

// Top-left corner of the frame that `object`'s children measure their positions from.
Vector2 ChildOrigin(const Object& object) {
    if (object.GetComponent<Canvas>())
        return {0, 0};
    if (auto* rect = object.GetComponent<RectTransform>())
        return rect->WorldCorner();
    if (const Object* parent = object.Parent())
        return ChildOrigin(*parent);
    return {0, 0};
}

}  // namespace

Vector2 RectTransform::WorldCorner() const {
    const Object& object = GetObject();
    if (object.GetComponent<Canvas>())
        return {0, 0};
    Vector2 origin = object.Parent() ? ChildOrigin(*object.Parent()) : Vector2{};
    return origin + localPosition - pivot * size;
}

Rect RectTransform::WorldRect() const {
    Vector2 corner = WorldCorner();
    return {corner.x, corner.y, size.x, size.y};
}

Canvas* RectTransform::GetCanvas() const {
    return GetObject().GetComponentInParent<Canvas>();
}

std::optional<Vector2> RectTransform::ScreenPointToLocalPoint(Vector2 screenPoint) const {
    Canvas* canvas = GetCanvas();
    if (!canvas || !std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y))
        return std::nullopt;
    auto reference = canvas->ScreenToReference(screenPoint);
    if (!reference)
        return std::nullopt;
    return *reference - WorldCorner();
}

RectTransform& RectTransform::Of(Object& object) {
    if (auto* rect = object.GetComponent<RectTransform>())
        return *rect;
    return object.AddComponent<RectTransform>();
}

}  // namespace Brellix
