#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/engine/Clock.h"
#include "sim/VirtualModules.h"

namespace Brellix {

// Virtual modules on a thread of their own, pumped every 200 microseconds with the time of `clock`
// as hardware runs beside the hub: their lighting and touch times are not tied to the hub's frames,
// so they are a fair ground truth for the hub's timing. The thread owns the modules while it
// runs; they are read only after Stop.
class VirtualModulesThread {
  public:
    // `endpoints` must make endpoints on `clock` that may be serviced from another thread.
    VirtualModulesThread(LinkEndpointFactory& endpoints, const Clock& clock,
                         VirtualModules::Options options);
    ~VirtualModulesThread();
    VirtualModulesThread(const VirtualModulesThread&) = delete;
    VirtualModulesThread& operator=(const VirtualModulesThread&) = delete;

    // Opens the sockets and starts pumping; false when a socket could not be opened.
    Status Start();
    // Ends the thread; afterwards Modules() may be read.
    void Stop();
    const VirtualModules& Modules() const { return *_modules; }

  private:
    void Run();

    const Clock& _clock;
    std::unique_ptr<VirtualModules> _modules;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

}  // namespace Brellix
