#include "platform/net/SocketArrival.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace Brellix {

SocketArrival::SocketArrival(int socket, const Clock& clock) : _socket(socket), _clock(clock) {
    // The first request turns the stamping on; there is nothing to read yet.
    timespec none{};
    ::ioctl(_socket, SIOCGSTAMPNS, &none);
}

double SocketArrival::LastDatagram() const {
    timespec stamp{};
    const double clockNow = _clock.Now();
    timespec wallNow{};
    ::clock_gettime(CLOCK_REALTIME, &wallNow);
    if (::ioctl(_socket, SIOCGSTAMPNS, &stamp) != 0)
        return clockNow;
    return OnClock(clockNow, wallNow, stamp);
}

double SocketArrival::OnClock(double clockNow, const timespec& wallNow, const timespec& stamp) {
    // Seconds and nanoseconds apart: a double of the wall clock would keep only microseconds.
    const double age = static_cast<double>(wallNow.tv_sec - stamp.tv_sec) +
                       static_cast<double>(wallNow.tv_nsec - stamp.tv_nsec) * 1e-9;
    if (age < 0 || age > MaxAge)
        return clockNow;
    return clockNow - age;
}

}  // namespace Brellix
