#include "platform/net/AdmissionGate.h"

#include <algorithm>

namespace Brellix {

bool AdmissionGate::Admit(int connection, std::uint32_t address, int slotsInUse, double now) {
    if (slotsInUse >= _limits.crowdedFrom && WaitingFrom(address) >= _limits.pendingPerAddress)
        return false;
    _waiting[connection] = Waiting{address, now};
    return true;
}

std::vector<int> AdmissionGate::Late(double now) {
    std::vector<int> late;
    for (const auto& [connection, waiting] : _waiting) {
        if (now - waiting.since >= _limits.keyTime)
            late.push_back(connection);
    }
    for (int connection : late)
        _waiting.erase(connection);
    std::sort(late.begin(), late.end());
    return late;
}

int AdmissionGate::WaitingFrom(std::uint32_t address) const {
    return static_cast<int>(std::count_if(_waiting.begin(), _waiting.end(), [&](const auto& e) {
        return e.second.address == address;
    }));
}

}  // namespace Brellix
