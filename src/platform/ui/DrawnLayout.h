#pragma once

#include <vector>

#include "platform/engine/Ref.h"
#include "platform/ui/UiTree.h"

namespace Brellix {

// The widget rectangles of the frame last drawn, kept so that the pointer news of the next frame
// are judged against what was on the screen, before anything of that frame runs. Objects
// destroyed since (a screen change, a closed panel) still cover what lay under them, but take
// nothing.
class DrawnLayout {
  public:
    void Keep(const std::vector<UiTree::Item>& items);
    // The kept items in drawing order; a destroyed object reads as nullptr, and the items of a
    // destroyed canvas are left out.
    std::vector<UiTree::Item> Items() const;

  private:
    struct Entry {
        Ref<Object> object;
        Ref<Canvas> canvas;
        Rect rect;
        Rect clip;
    };
    std::vector<Entry> _entries;
};

}  // namespace Brellix
