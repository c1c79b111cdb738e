#include "platform/spreadsheet/SharedStringTable.h"

#include <algorithm>
#include <functional>

#include "platform/spreadsheet/RecordWriter.h"

namespace Brellix {

namespace {

constexpr std::uint16_t SST = 0x00FC;
constexpr std::uint16_t CONTINUE = 0x003C;
constexpr std::uint16_t EXTSST = 0x00FF;
constexpr std::size_t StringHeader = 3;  // character count (2) + flags (1)
constexpr std::size_t MaxBuckets = 128;

struct Bucket {
    std::uint32_t streamOffset;
    std::uint16_t recordOffset;
};

}  // namespace

ErrorOr<std::uint32_t> SharedStringTable::Add(std::string_view utf8) {
    if ((_strings.size() + 1) * 2 > _slots.size())
        Grow();
    const std::size_t hash = std::hash<std::string_view>{}(utf8);
    const std::size_t mask = _slots.size() - 1;
    std::size_t slot = hash & mask;
    for (; _slots[slot] != 0; slot = (slot + 1) & mask) {
        const Key& key = _keyOf[_slots[slot] - 1];
        if (key.hash == hash && KeyText(key) == utf8)
            return _slots[slot] - 1;
    }

    BiffString text = BiffString::FromUtf8(utf8);
    if (text.Length() > MaxTextLength)
        return Error{"Un texto de celda tiene más de 32767 caracteres"};
    const auto index = static_cast<std::uint32_t>(_strings.size());
    _strings.push_back(std::move(text));
    _keyOf.push_back({hash, _keys.size(), utf8.size()});
    _keys.append(utf8);
    _slots[slot] = index + 1;
    return index;
}

void SharedStringTable::Grow() {
    // At most half full, so probe runs stay short.
    std::vector<std::uint32_t> slots(std::max<std::size_t>(1024, _slots.size() * 2), 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t i = 0; i < _keyOf.size(); ++i) {
        std::size_t slot = _keyOf[i].hash & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = i + 1;
    }
    _slots = std::move(slots);
}

void SharedStringTable::Write(RecordWriter& out, std::uint32_t references) const {
    const auto unique = static_cast<std::uint32_t>(_strings.size());
    // Strings per EXTSST bucket: at least 8, and few enough buckets to fit the record's limit.
    const std::uint32_t perBucket = std::max<std::uint32_t>(
        8, static_cast<std::uint32_t>((unique + MaxBuckets - 1) / MaxBuckets));
    std::vector<Bucket> buckets;

    std::size_t recordStart = out.Position();
    out.Begin(SST);
    out.PutU32(references);
    out.PutU32(unique);
    const auto nextRecord = [&] {
        out.End();
        recordStart = out.Position();
        out.Begin(CONTINUE);
    };

    for (std::uint32_t i = 0; i < unique; ++i) {
        const BiffString& s = _strings[i];
        const std::size_t unit = s.BytesPerCharacter();
        const std::size_t firstPiece = s.Length() == 0 ? 0 : unit;
        // The header and at least one character start together in one record.
        if (out.BodySize() + StringHeader + firstPiece > RecordWriter::MaxBody)
            nextRecord();
        if (i % perBucket == 0) {
            buckets.push_back({static_cast<std::uint32_t>(out.Position()),
                               static_cast<std::uint16_t>(out.Position() - recordStart)});
        }
        out.PutU16(static_cast<std::uint16_t>(s.Length()));
        out.PutU8(s.Flags());

        const std::string_view chars = s.Characters();
        std::size_t done = 0;
        while (done < chars.size()) {
            std::size_t room = (RecordWriter::MaxBody - out.BodySize()) / unit * unit;
            if (room == 0) {
                nextRecord();
                out.PutU8(s.Flags());  // the continued characters restate their width
                continue;
            }
            const std::size_t take = std::min(room, chars.size() - done);
            out.PutBytes(chars.substr(done, take));
            done += take;
        }
    }
    out.End();

    out.Begin(EXTSST);
    out.PutU16(static_cast<std::uint16_t>(perBucket));
    for (const Bucket& b : buckets) {
        out.PutU32(b.streamOffset);
        out.PutU16(b.recordOffset);
        out.PutU16(0);
    }
    out.End();
}

}  // namespace Brellix
