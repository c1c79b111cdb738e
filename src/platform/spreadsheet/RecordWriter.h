#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Brellix {

// Appends BIFF records (type, length, body) to a byte buffer, little-endian throughout.
// A record is opened with Begin, filled with the Put* calls and closed with End, which writes
// its length. A body longer than MaxBody would make every later record unreadable, so End
// marks the buffer as broken and the caller must not write it out.
class RecordWriter {
  public:
    // The largest record body the format allows; longer data goes on in CONTINUE records.
    static constexpr std::size_t MaxBody = 8224;

    void Begin(std::uint16_t type);
    void End();
    // A record with no body.
    void Empty(std::uint16_t type) {
        Begin(type);
        End();
    }
    // A record whose body is one 16-bit value, the commonest shape of the fixed records.
    void Word(std::uint16_t type, std::uint16_t value) {
        Begin(type);
        PutU16(value);
        End();
    }

    // The kinds of substream a BOF record opens.
    static constexpr std::uint16_t WorkbookGlobals = 0x0005;
    static constexpr std::uint16_t Worksheet = 0x0010;
    // The BIFF8 BOF record that opens a substream of the given kind.
    void Bof(std::uint16_t substream);

    void PutU8(std::uint8_t v) { _bytes.push_back(v); }
    void PutU16(std::uint16_t v) { Store16(Extend(2), v); }
    void PutU32(std::uint32_t v) { Store32(Extend(4), v); }
    // Room for `count` more bytes at the end, to be filled with the Store* helpers: one size
    // check for a whole small record instead of one per byte.
    std::uint8_t* Extend(std::size_t count) {
        const std::size_t at = _bytes.size();
        _bytes.resize(at + count);
        return _bytes.data() + at;
    }
    static void Store16(std::uint8_t* at, std::uint16_t v) {
        at[0] = static_cast<std::uint8_t>(v);
        at[1] = static_cast<std::uint8_t>(v >> 8);
    }
    static void Store32(std::uint8_t* at, std::uint32_t v) {
        Store16(at, static_cast<std::uint16_t>(v));
        Store16(at + 2, static_cast<std::uint16_t>(v >> 16));
    }
    void PutF64(double v);
    void PutBytes(std::string_view bytes) {
        _bytes.insert(_bytes.end(), bytes.begin(), bytes.end());
    }
    void PutZeros(std::size_t count) { _bytes.insert(_bytes.end(), count, 0); }

    // Bytes written so far; also the stream offset of the next record.
    std::size_t Position() const { return _bytes.size(); }
    // Bytes of the body of the open record written so far.
    std::size_t BodySize() const { return _bytes.size() - _bodyStart; }
    void PatchU32(std::size_t at, std::uint32_t v);
    // True once a record body went over MaxBody.
    bool Broken() const { return _broken; }

    void Reserve(std::size_t bytes) { _bytes.reserve(bytes); }
    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }
    std::vector<std::uint8_t>& Bytes() { return _bytes; }

  private:
    std::vector<std::uint8_t> _bytes;
    std::size_t _bodyStart = 0;
    bool _open = false;
    bool _broken = false;
};

}  // namespace Brellix
