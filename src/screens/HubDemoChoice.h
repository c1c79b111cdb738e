#pragma once

#include <optional>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Toggle.h"

namespace Brellix {

// "Módulos de demostración" on the pairing panel. Switched on, the program's own virtual modules
// join the hub, as many as the tiles and at least four; switched off, they leave. Nothing joins
// unless asked: the choice, remembered for the next run when the screen has preferences, or
// `--simulate N` for one run.
class HubDemoChoice : public Component {
  public:
    static constexpr std::string_view PreferenceKey = "central.demostracion";
    static constexpr int DefaultCount = 4;

    Ref<Toggle> toggle;
    std::optional<PreferenceStore> preferences;  // where the choice is kept, when it is

    // Tiles are now `count`: with the choice on, enough virtual modules for them.
    void OnTileCount(int count);

  protected:
    void Start() override;

  private:
    void Choose(bool on);
    int _tiles = 0;
};

}  // namespace Brellix
