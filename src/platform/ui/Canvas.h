#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/geometry/Vector2.h"

namespace Brellix {

// The drawing surface of a screen: the root of a tree of UI objects, drawn over the whole window
// (it has no camera). Its children are laid out in a portrait reference layout of
// `referenceSize` pixels; the front end scales that layout uniformly to fit the window, centred,
// and tells the canvas where it ended up with SetScreenMapping.
//
// Canvases are drawn in scene order (later roots on top); `sortingOrder` draws a canvas above
// those with a lower value.
class Canvas : public Component {
  public:
    static constexpr Vector2 DefaultReferenceSize{720, 1280};

    Vector2 referenceSize = DefaultReferenceSize;
    int sortingOrder = 0;

    // Window pixels per reference pixel, and the window position of the canvas's top-left corner.
    // Until a front end says otherwise, one reference pixel is one window pixel at (0, 0).
    void SetScreenMapping(float scale, Vector2 screenOrigin);
    float scaleFactor() const { return _scale; }

    // Empty while the canvas has no area on screen (a minimised window gives a zero scale).
    std::optional<Vector2> ScreenToReference(Vector2 screenPoint) const;
    Vector2 ReferenceToScreen(Vector2 referencePoint) const;

  private:
    float _scale = 1;
    Vector2 _origin;
};

}  // namespace Brellix
