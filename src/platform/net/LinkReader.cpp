#include "platform/net/LinkReader.h"

namespace Brellix {

bool LinkReader::TryGetByte(std::uint8_t& value) {
    if (AvailableBytes() < 1)
        return false;
    value = _bytes[_position++];
    return true;
}

bool LinkReader::TryGetULong(std::uint64_t& value) {
    if (AvailableBytes() < 8)
        return false;
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | _bytes[_position + static_cast<std::size_t>(i)];
    _position += 8;
    value = word;
    return true;
}

}  // namespace Brellix
