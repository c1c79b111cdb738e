#include "platform/engine/ScreenList.h"

#include "platform/engine/Scene.h"

namespace Brellix {

int ScreenList::Register(std::string name, Layout layout) {
    _screens.push_back({std::move(name), std::move(layout)});
    return Count() - 1;
}

int ScreenList::IndexOf(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        if (_screens[i].name == name)
            return i;
    }
    return -1;
}

bool ScreenList::Load(std::string_view name) {
    return Load(IndexOf(name));
}

bool ScreenList::Load(int index) {
    if (index < 0 || index >= Count())
        return false;
    _pending = index;
    return true;
}

std::string_view ScreenList::CurrentName() const {
    return _current < 0 ? std::string_view{} : std::string_view(_screens[_current].name);
}

void ScreenList::ApplyPendingLoad(Scene& scene) {
    if (!_pending)
        return;
    int index = *_pending;
    _pending.reset();
    scene.DestroyNonSurvivors();
    _current = index;
    _screens[index].layout(scene);
}

}  // namespace Brellix
