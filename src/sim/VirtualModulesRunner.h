#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "sim/VirtualModules.h"

namespace Brellix {

// Runs virtual modules inside the hub's own process, pumped once a frame with the frame time.
class VirtualModulesRunner : public Component {
  public:
    explicit VirtualModulesRunner(VirtualModules::Options options) : _modules(std::move(options)) {}

    VirtualModules& Modules() { return _modules; }

    // N modules on loopback for the hub on `port`, on an object that survives screen changes.
    static VirtualModulesRunner& Spawn(Scene& scene, VirtualModules::Options options);

  protected:
    void Awake() override;
    void Update() override;

  private:
    VirtualModules _modules;
};

}  // namespace Brellix
