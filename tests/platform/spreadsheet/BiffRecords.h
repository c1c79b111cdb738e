#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Splits a BIFF stream into its records, for tests that look at what the writer produced.
struct BiffRecord {
    std::uint16_t type;
    std::size_t offset;  // stream offset of the record header
    std::vector<std::uint8_t> body;

    std::uint16_t U16(std::size_t at) const { return body[at] | body[at + 1] << 8; }
    std::uint32_t U32(std::size_t at) const {
        return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }
};

// Records up to and including the last EOF; the zero padding after it is skipped.
inline std::vector<BiffRecord> SplitRecords(std::span<const std::uint8_t> stream) {
    std::vector<BiffRecord> records;
    std::size_t at = 0;
    while (at + 4 <= stream.size()) {
        const std::uint16_t type = stream[at] | stream[at + 1] << 8;
        const std::size_t length = stream[at + 2] | stream[at + 3] << 8;
        if (type == 0 && length == 0)
            break;  // padding
        BiffRecord record{type, at, {}};
        record.body.assign(stream.begin() + at + 4, stream.begin() + at + 4 + length);
        records.push_back(std::move(record));
        at += 4 + length;
    }
    return records;
}
