#include "platform/ui/DrawnLayout.h"

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"

namespace Brellix {

void DrawnLayout::Keep(const std::vector<UiTree::Item>& items) {
    _entries.clear();
    _entries.reserve(items.size());
    for (const UiTree::Item& item : items)
        _entries.push_back(
            {Ref<Object>(item.object), Ref<Canvas>(item.canvas), item.rect, item.clip});
}

std::vector<UiTree::Item> DrawnLayout::Items() const {
    std::vector<UiTree::Item> items;
    items.reserve(_entries.size());
    for (const Entry& entry : _entries) {
        if (Canvas* canvas = entry.canvas.Get())
            items.push_back({entry.object.Get(), canvas, entry.rect, entry.clip});
    }
    return items;
}

}  // namespace Brellix
