#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Brellix {

// Reads the bytes of one received packet from the front. Reading past the end fails and leaves
// the reader where it was, so a short packet can never be read beyond its bytes.
class LinkReader {
  public:
    explicit LinkReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    std::size_t AvailableBytes() const { return _bytes.size() - _position; }
    bool TryGetByte(std::uint8_t& value);
    // Eight bytes, least significant first.
    bool TryGetULong(std::uint64_t& value);

  private:
    std::span<const std::uint8_t> _bytes;
    std::size_t _position = 0;
};

}  // namespace Brellix
