#include "platform/ui/Canvas.h"

#include <cmath>

namespace Brellix {

void Canvas::SetScreenMapping(float scale, Vector2 screenOrigin) {
    _scale = scale;
    _origin = screenOrigin;
}

std::optional<Vector2> Canvas::ScreenToReference(Vector2 screenPoint) const {
    if (!(_scale > 0) || !std::isfinite(_scale))
        return std::nullopt;
    return (screenPoint - _origin) * (1 / _scale);
}

Vector2 Canvas::ReferenceToScreen(Vector2 referencePoint) const {
    return referencePoint * _scale + _origin;
}

}  // namespace Brellix
