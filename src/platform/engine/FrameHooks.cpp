#include "platform/engine/FrameHooks.h"

namespace Brellix {

void FrameHooks::Add(Hook hook) {
    _hooks.push_back(std::move(hook));
}

void FrameHooks::Run(Engine& engine) const {
    for (const Hook& hook : _hooks)
        hook(engine);
}

}  // namespace Brellix
