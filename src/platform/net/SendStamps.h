#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/net/Delivery.h"
#include "platform/net/RoundTrips.h"

namespace Brellix {

// What became of each of a peer's recent messages: when it left (the send stamp a touch is timed
// from), when its acknowledgement came back and after how many transmissions, and the round trips
// they measured. Only the last `Capacity` are kept; a touch answers one of the few messages sent
// just before it.
class SendStamps {
  public:
    static constexpr std::size_t Capacity = 64;

    // The number the next message gets.
    std::uint64_t Next() { return ++_last; }
    void Record(std::uint64_t sendNumber, double sentAt) {
        _stamps[sendNumber % Capacity] =
            Stamp{sendNumber, Delivery{sentAt, std::nullopt, 1, std::nullopt, false}};
    }
    // The peer acknowledged the message at `ackedAt`, after it was sent `transmissions` times.
    // Only the first acknowledgement counts; one of a forgotten message changes nothing.
    void Acknowledge(std::uint64_t sendNumber, double ackedAt, int transmissions) {
        Stamp& stamp = _stamps[sendNumber % Capacity];
        if (sendNumber == 0 || stamp.number != sendNumber || stamp.delivery.ackedAt)
            return;
        stamp.delivery.ackedAt = ackedAt;
        stamp.delivery.transmissions = transmissions;
        // A message right behind a resent one may have waited for it to be handed over in order:
        // its round trip is the other's loss, not the network's. (Acknowledgements may come back
        // in any order, so one still awaited says nothing.)
        const Stamp& before = _stamps[(sendNumber - 1) % Capacity];
        const bool waited =
            sendNumber > 1 && before.number == sendNumber - 1 && before.delivery.transmissions > 1;
        _roundTrips.Add(ackedAt - stamp.delivery.sentAt, waited ? 0 : transmissions);
    }
    std::optional<Delivery> Of(std::uint64_t sendNumber) const {
        const Stamp& stamp = _stamps[sendNumber % Capacity];
        if (sendNumber == 0 || stamp.number != sendNumber)
            return std::nullopt;
        Delivery delivery = stamp.delivery;
        if (delivery.ackedAt)
            HeldBehind(sendNumber, delivery);
        return delivery;
    }
    std::optional<double> SentAt(std::uint64_t sendNumber) const {
        auto delivery = Of(sendNumber);
        return delivery ? std::optional<double>(delivery->sentAt) : std::nullopt;
    }
    RoundTrips RecentRoundTrips() const { return _roundTrips.Summary(); }

  private:
    struct Stamp {
        std::uint64_t number = 0;
        Delivery delivery;
    };

    // What the kept messages sent before `sendNumber` say of when it was handed over. Only a
    // resent one counts: acknowledgements of messages that each arrived at once may come back
    // in any order.
    void HeldBehind(std::uint64_t sendNumber, Delivery& delivery) const {
        for (std::uint64_t back = 1; back < Capacity && back < sendNumber; ++back) {
            const Stamp& earlier = _stamps[(sendNumber - back) % Capacity];
            if (earlier.number != sendNumber - back)
                break;
            if (!earlier.delivery.ackedAt) {
                // Still awaited after this one was acknowledged: perhaps lost, and this one held.
                delivery.behindUnacknowledged = true;
                continue;
            }
            if (earlier.delivery.transmissions > 1 &&
                *earlier.delivery.ackedAt > *delivery.ackedAt &&
                (!delivery.heldUntil || *earlier.delivery.ackedAt > *delivery.heldUntil))
                delivery.heldUntil = earlier.delivery.ackedAt;
        }
    }
    std::array<Stamp, Capacity> _stamps{};
    RoundTripWindow _roundTrips;
    std::uint64_t _last = 0;
};

}  // namespace Brellix
