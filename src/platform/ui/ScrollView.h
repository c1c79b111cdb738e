#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"

namespace Brellix {

// A vertical scrolling window onto `content`, a child object (usually with a VerticalLayout)
// that holds the rows. Only what lies inside this object's rectangle is drawn or hit. The pointer
// wheel and a drag on the view scroll it.
class ScrollView : public Component {
  public:
    Ref<RectTransform> content;

    // Pixels scrolled down from the top, kept between 0 and MaxScroll().
    float scrollPosition() const { return _scroll; }
    void SetScrollPosition(float pixels);
    void ScrollBy(float pixels) { SetScrollPosition(_scroll + pixels); }
    float MaxScroll() const;

    // Moves the content to the scroll position (after its size may have changed).
    void ApplyScroll();

    // Builds a scroll view on `object` with a content child named "Content" laid out as rows.
    static ScrollView& Make(Object& object, float rowSpacing = 0);

  protected:
    void Update() override { ApplyScroll(); }

  private:
    float _scroll = 0;
};

}  // namespace Brellix
