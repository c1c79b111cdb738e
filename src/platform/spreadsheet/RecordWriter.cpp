#include "platform/spreadsheet/RecordWriter.h"

#include <bit>
#include <cassert>

namespace Brellix {

void RecordWriter::Begin(std::uint16_t type) {
    assert(!_open);
    PutU16(type);
    PutU16(0);  // length, written by End
    _bodyStart = _bytes.size();
    _open = true;
}

void RecordWriter::End() {
    assert(_open);
    const std::size_t length = BodySize();
    if (length > MaxBody)
        _broken = true;
    _bytes[_bodyStart - 2] = static_cast<std::uint8_t>(length);
    _bytes[_bodyStart - 1] = static_cast<std::uint8_t>(length >> 8);
    _open = false;
}

void RecordWriter::Bof(std::uint16_t substream) {
    constexpr std::uint16_t BOF = 0x0809;
    Begin(BOF);
    PutU16(0x0600);  // BIFF8
    PutU16(substream);
    PutU16(0x0DBB);  // build
    PutU16(0x07CC);  // year
    PutU32(0);
    PutU32(0x00000006);  // earliest version that can read the file: BIFF8
    End();
}

void RecordWriter::PutF64(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    PutU32(static_cast<std::uint32_t>(bits));
    PutU32(static_cast<std::uint32_t>(bits >> 32));
}

void RecordWriter::PatchU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        _bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace Brellix
