#include "screens/HubDemoChoice.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "sim/DemoModules.h"

namespace Brellix {

void HubDemoChoice::Start() {
    DemoModules* demo = Engine::Current().Service<DemoModules>();
    if (Toggle* choice = toggle.Get()) {
        choice->interactable = demo != nullptr;
        choice->onValueChanged.AddListener(*this, [this](bool on) { Choose(on); });
    }
    if (!demo)
        return;
    const int remembered = preferences ? preferences->GetInt(PreferenceKey).value_or(0) : 0;
    if (int wanted = demo->asked.value_or(remembered); wanted > 0)
        demo->Ensure(wanted);
    if (Toggle* choice = toggle.Get())
        choice->SetIsOnWithoutNotify(demo->Count() > 0);
}

void HubDemoChoice::OnTileCount(int count) {
    _tiles = count;
    DemoModules* demo = Engine::Current().Service<DemoModules>();
    const Toggle* choice = toggle.Get();
    if (demo && choice && choice->isOn())
        demo->Ensure(count);
}

void HubDemoChoice::Choose(bool on) {
    DemoModules* demo = Engine::Current().Service<DemoModules>();
    if (!demo)
        return;
    if (on)
        demo->Ensure(std::max(_tiles, DefaultCount));
    else
        demo->StopAll();
    if (preferences)
        Log::WarningIf(preferences->SetInt(PreferenceKey, demo->Count()));
}

}  // namespace Brellix
