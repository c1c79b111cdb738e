#include "setup/SettingModules.h"

namespace Brellix {

void SettingModules::Start() {
    RandomColors();
}

void SettingModules::RandomColors() {
    ColorPalette* on = colorOnPalette.Get();
    ColorPalette* off = colorOffPalette.Get();
    if (!on || !off)
        return;
    int onCount = static_cast<int>(on->colors.size());
    int offCount = static_cast<int>(off->colors.size());
    if (onCount == 0 || offCount == 0)
        return;
    int a = _randomRange(0, onCount);
    int b = _randomRange(0, offCount);
    // A rest palette of one colour has no other position to offer: keep the draw rather than
    // redraw for ever.
    while (b == a && offCount > 1)
        b = _randomRange(0, offCount);
    on->SetItemActive(a);
    off->SetItemActive(b);
}

void SettingModules::ChangeFinishMode() {
    ToggleGroup* group = modoFinalizacionToggleGroup.Get();
    if (!group)
        return;
    Toggle* chosen = group->GetFirstActiveToggle();
    if (!chosen)
        return;  // no mode chosen: keep the current one
    _indexModoFinalizacion = chosen->GetObject().SiblingIndex();
    for (std::size_t i = 0; i < groupModoFinalizacion.size(); ++i) {
        if (Object* panel = groupModoFinalizacion[i].Get())
            panel->SetActive(static_cast<int>(i) == _indexModoFinalizacion);
    }
}

}  // namespace Brellix
