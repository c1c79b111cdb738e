#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace Brellix {

// When each of a peer's recent messages left: the send stamp a touch is timed from. Only the last
// `Capacity` are kept; a touch answers one of the few messages sent just before it.
class SendStamps {
  public:
    static constexpr std::size_t Capacity = 64;

    // The number the next message gets.
    std::uint64_t Next() { return ++_last; }
    void Record(std::uint64_t sendNumber, double sentAt) {
        _stamps[sendNumber % Capacity] = Stamp{sendNumber, sentAt};
    }
    std::optional<double> SentAt(std::uint64_t sendNumber) const {
        const Stamp& stamp = _stamps[sendNumber % Capacity];
        if (sendNumber == 0 || stamp.number != sendNumber)
            return std::nullopt;
        return stamp.sentAt;
    }

  private:
    struct Stamp {
        std::uint64_t number = 0;
        double sentAt = 0;
    };
    std::array<Stamp, Capacity> _stamps{};
    std::uint64_t _last = 0;
};

}  // namespace Brellix
