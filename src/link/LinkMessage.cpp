/*
 * Turns the link word into its eight bytes and back by shifts, so the result does not depend on
 * the machine's byte order.
 */
#include "link/LinkMessage.h"

namespace Brellix {

LinkMessage::Bytes LinkMessage::ToBytes(std::uint64_t word) {
    Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(word >> (8 * i));
    return bytes;
}

std::uint64_t LinkMessage::FromBytes(std::span<const std::uint8_t, 8> bytes) {
    std::uint64_t word = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        word = (word << 8) | bytes[i];
    return word;
}

}  // namespace Brellix
