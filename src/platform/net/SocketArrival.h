#pragma once

#include <ctime>

#include "platform/engine/Clock.h"

namespace Brellix {

// When the kernel queued the datagram last read from a socket, on a clock of ours. A thread that
// reads the socket is woken some time after a datagram arrives (later still on a busy machine);
// the kernel stamped the datagram as it arrived, so that moment does not depend on the wake-up.
class SocketArrival {
  public:
    // A kernel stamp older than this when read is not believed (the wall clock was set meanwhile).
    static constexpr double MaxAge = 1.0;

    // Asks the kernel to stamp the datagrams of `socket` from now on.
    SocketArrival(int socket, const Clock& clock);

    // When the datagram just read from the socket arrived, on the clock; now when the kernel has
    // no stamp for it.
    double LastDatagram() const;

    // `clockNow` and `wallNow` read at one moment, `stamp` the kernel's wall-clock stamp: the
    // stamp on the clock. A stamp in the future or older than MaxAge gives `clockNow`.
    static double OnClock(double clockNow, const timespec& wallNow, const timespec& stamp);

  private:
    int _socket;
    const Clock& _clock;
};

}  // namespace Brellix
