#include "sim/VirtualModulesRunner.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace Brellix {

VirtualModulesRunner& VirtualModulesRunner::Spawn(Scene& scene, LinkEndpointFactory& endpoints,
                                                  VirtualModules::Options options) {
    auto object = Object::Make("-- VIRTUAL MODULES --");
    object->DontDestroyOnLoad();
    auto& runner = object->AddComponent<VirtualModulesRunner>(endpoints, std::move(options));
    scene.Add(std::move(object));
    return runner;
}

void VirtualModulesRunner::Awake() {
    if (Status started = _modules.Start(); started.IsError())
        Log::Warning("No se pudieron abrir los módulos virtuales: " + started.GetError().message);
}

void VirtualModulesRunner::Update() {
    _modules.Pump(Engine::Current().FrameTime());
}

}  // namespace Brellix
