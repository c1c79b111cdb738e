#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "sim/VirtualModules.h"

namespace Brellix {

// Runs virtual modules inside the hub's own process, pumped once a frame with the frame time.
class VirtualModulesRunner : public Component {
  public:
    VirtualModulesRunner(LinkEndpointFactory& endpoints, VirtualModules::Options options)
        : _modules(endpoints, std::move(options)) {}

    VirtualModules& Modules() { return _modules; }
    const VirtualModules& Modules() const { return _modules; }

    // The modules of `options`, on an object that survives screen changes. `endpoints` must make
    // endpoints on the engine's clock: the runner pumps them with the frame time.
    static VirtualModulesRunner& Spawn(Scene& scene, LinkEndpointFactory& endpoints,
                                       VirtualModules::Options options);

  protected:
    void Awake() override;
    void Update() override;

  private:
    VirtualModules _modules;
};

}  // namespace Brellix
