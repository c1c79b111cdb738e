#include "sim/VirtualModulesThread.h"

#include <chrono>

namespace Brellix {

VirtualModulesThread::VirtualModulesThread(LinkEndpointFactory& endpoints, const Clock& clock,
                                           VirtualModules::Options options)
    : _clock(clock), _modules(std::make_unique<VirtualModules>(endpoints, std::move(options))) {}

VirtualModulesThread::~VirtualModulesThread() {
    Stop();
}

Status VirtualModulesThread::Start() {
    TRY(_modules->Start());
    _thread = std::thread([this] { Run(); });
    return {};
}

void VirtualModulesThread::Stop() {
    _stop = true;
    if (_thread.joinable())
        _thread.join();
}

void VirtualModulesThread::Run() {
    while (!_stop) {
        _modules->Poll(_clock.Now());
        _modules->Play(_clock.Now());
        // A hardware module reacts within microseconds; a coarse pump would blur the times.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace Brellix
