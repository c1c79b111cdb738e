#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "link/NetCode.h"

namespace Brellix {

// The 64-bit link word: the code in bits 0-3, the payload in bits 4-63, sent as 8 bytes,
// least significant first.
class LinkMessage {
  public:
    using Bytes = std::array<std::uint8_t, 8>;

    // Payload bits 60-63 do not fit and are lost.
    static constexpr std::uint64_t Pack(NetCode code, std::uint64_t payload) {
        return (payload << 4) | static_cast<std::uint64_t>(static_cast<std::uint8_t>(code) & 0xF);
    }
    static constexpr std::uint8_t CodeOf(std::uint64_t word) {
        return static_cast<std::uint8_t>(word & 0xF);
    }
    static constexpr std::uint64_t PayloadOf(std::uint64_t word) { return word >> 4; }

    static Bytes ToBytes(std::uint64_t word);
    static std::uint64_t FromBytes(std::span<const std::uint8_t, 8> bytes);
    static Bytes Encode(NetCode code, std::uint64_t payload) {
        return ToBytes(Pack(code, payload));
    }
};

}  // namespace Brellix
