#include "sim/VirtualModulesThread.h"

#include <chrono>

namespace Brellix {

VirtualModulesThread::VirtualModulesThread(VirtualModules::Options options)
    : _modules(std::make_unique<VirtualModules>(std::move(options))) {}

VirtualModulesThread::~VirtualModulesThread() {
    Stop();
}

bool VirtualModulesThread::Start() {
    if (!_modules->Start())
        return false;
    _thread = std::thread([this] { Run(); });
    return true;
}

void VirtualModulesThread::Stop() {
    _stop = true;
    if (_thread.joinable())
        _thread.join();
}

void VirtualModulesThread::Run() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    while (!_stop) {
        _modules->Pump(std::chrono::duration<double>(Clock::now() - start).count());
        // A hardware module reacts within microseconds; a coarse pump would blur the times.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace Brellix
