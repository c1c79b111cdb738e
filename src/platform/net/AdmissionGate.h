#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/net/AdmissionLimits.h"

namespace Brellix {

// Which requests may hold a host's slots while they have not presented a key
// (docs/link-protocol.md, "Slots under pressure"). Pure: the time is fed in.
class AdmissionGate {
  public:
    explicit AdmissionGate(AdmissionLimits limits = {}) : _limits(limits) {}
    void SetLimits(AdmissionLimits limits) { _limits = limits; }

    // A request from `address` that ENet connected at `now`, while `slotsInUse` other slots are
    // taken: whether it may wait for its key. An admitted one is tracked until its key arrives.
    bool Admit(int connection, std::uint32_t address, int slotsInUse, double now);
    void KeyArrived(int connection) { _waiting.erase(connection); }
    void Forget(int connection) { _waiting.erase(connection); }
    // The requests whose time for a key is over at `now`; they are forgotten.
    std::vector<int> Late(double now);

  private:
    struct Waiting {
        std::uint32_t address;
        double since;
    };
    int WaitingFrom(std::uint32_t address) const;

    AdmissionLimits _limits;
    std::unordered_map<int, Waiting> _waiting;
};

}  // namespace Brellix
