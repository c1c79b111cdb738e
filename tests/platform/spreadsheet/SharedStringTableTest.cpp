#include "platform/spreadsheet/SharedStringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BiffRecords.h"
#include "platform/spreadsheet/RecordWriter.h"

namespace Brellix {
namespace {

constexpr std::uint16_t SST = 0x00FC;
constexpr std::uint16_t CONTINUE = 0x003C;
constexpr std::uint16_t EXTSST = 0x00FF;

struct Decoded {
    std::uint32_t total = 0;
    std::uint32_t unique = 0;
    std::vector<std::u16string> strings;
    std::vector<std::size_t> streamOffsets;  // where each string's header starts
    std::vector<std::size_t> recordOffsets;  // the same, from its record's header
    std::vector<BiffRecord> records;
};

// Reads the SST back the way a strict reader does, failing the test on any broken rule.
Decoded Decode(const std::vector<std::uint8_t>& stream) {
    Decoded d;
    d.records = SplitRecords(stream);
    EXPECT_FALSE(d.records.empty());
    EXPECT_EQ(d.records.front().type, SST);
    for (const BiffRecord& r : d.records)
        EXPECT_LE(r.body.size(), RecordWriter::MaxBody);
    d.total = d.records[0].U32(0);
    d.unique = d.records[0].U32(4);

    std::size_t rec = 0, at = 8;
    for (std::uint32_t i = 0; i < d.unique; ++i) {
        if (at == d.records[rec].body.size()) {
            ++rec;
            at = 0;
            EXPECT_EQ(d.records[rec].type, CONTINUE);
        }
        const BiffRecord* r = &d.records[rec];
        // The header never splits.
        EXPECT_LE(at + 3, r->body.size()) << "string " << i;
        d.streamOffsets.push_back(r->offset + 4 + at);
        d.recordOffsets.push_back(4 + at);
        std::size_t count = r->U16(at);
        bool wide = r->body[at + 2] & 1;
        at += 3;
        std::u16string text;
        bool first = true;
        while (text.size() < count) {
            if (at == r->body.size()) {
                EXPECT_FALSE(first && at > 0)
                    << "string " << i << " has no character before the split";
                r = &d.records[++rec];
                EXPECT_EQ(r->type, CONTINUE);
                wide = r->body[0] & 1;  // the continued part restates its width
                at = 1;
            }
            first = false;
            const std::size_t width = wide ? 2 : 1;
            const std::size_t room = r->body.size() - at;
            std::size_t take = std::min(count - text.size(), room / width);
            if (take == 0) {
                ADD_FAILURE() << "a UTF-16 unit is split in string " << i;
                return d;
            }
            for (std::size_t k = 0; k < take; ++k, at += width)
                text.push_back(wide ? static_cast<char16_t>(r->U16(at)) : r->body[at]);
            // A record may only end inside a wide string on a unit boundary.
            if (text.size() < count && at != r->body.size()) {
                EXPECT_EQ((r->body.size() - at) % width, 0u);
            }
        }
        d.strings.push_back(text);
    }
    EXPECT_EQ(at, d.records[rec].body.size()) << "bytes left after the last string";
    EXPECT_EQ(rec + 2, d.records.size());
    EXPECT_EQ(d.records.back().type, EXTSST);
    return d;
}

std::u16string Units(const std::string& utf8) {
    const BiffString s = BiffString::FromUtf8(utf8);
    std::u16string units;
    for (std::size_t i = 0; i < s.Length(); ++i)
        units.push_back(s.Unit(i));
    return units;
}

Decoded WriteAndDecode(const std::vector<std::string>& texts, std::uint32_t references) {
    SharedStringTable table;
    for (const std::string& t : texts)
        EXPECT_FALSE(table.Add(t).IsError());
    RecordWriter out;
    table.Write(out, references);
    Decoded d = Decode(out.Bytes());
    EXPECT_EQ(d.total, references);
    return d;
}

void ExpectRoundTrip(const std::vector<std::string>& texts) {
    const Decoded d = WriteAndDecode(texts, static_cast<std::uint32_t>(texts.size()));
    ASSERT_EQ(d.strings.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(d.strings[i], Units(texts[i])) << "string " << i;
}

TEST(SharedStringTable, SameTextSharesOneIndex) {
    SharedStringTable table;
    EXPECT_EQ(table.Add("Correcto").Value(), 0u);
    EXPECT_EQ(table.Add("Tiempo fuera").Value(), 1u);
    EXPECT_EQ(table.Add("Correcto").Value(), 0u);
    EXPECT_EQ(table.Count(), 2u);
}

TEST(SharedStringTable, RefusesTextsOverExcelsCellLimit) {
    SharedStringTable table;
    EXPECT_FALSE(table.Add(std::string(32767, 'a')).IsError());
    EXPECT_TRUE(table.Add(std::string(32768, 'a')).IsError());
    // The limit is in UTF-16 units: 16384 emoji are 32768 units.
    std::string emoji;
    for (int i = 0; i < 16384; ++i)
        emoji += "\xF0\x9F\x98\x80";
    EXPECT_TRUE(table.Add(emoji).IsError());
    EXPECT_EQ(table.Count(), 1u);
}

TEST(SharedStringTable, ManyShortStringsFillSeveralRecords) {
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i)
        texts.push_back("00:" + std::to_string(10000 + i));
    ExpectRoundTrip(texts);
}

TEST(SharedStringTable, LongStringsCrossRecordsInBothWidths) {
    std::string latin(20000, 'x');
    latin[0] = '\xC3', latin[1] = '\xB3';  // a Latin-1 "ó" keeps it compressed
    std::string wide;
    for (int i = 0; i < 7000; ++i)
        wide += (i % 3 == 0) ? "\xE2\x80\x94" : (i % 3 == 1) ? "\xE2\x82\xAC" : "\xE6\x97\xA5";
    ExpectRoundTrip({"a", latin, wide, "odd", wide + "x", latin.substr(0, 9000)});
}

// Strings placed so that the next header falls 0 to 5 bytes before the end of the record.
class SstBoundaryTest : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(SstBoundaryTest, HeadersAndUnitsNeverSplit) {
    const auto [left, wide] = GetParam();
    // SST body: 8 bytes of counts, then string 1 (3 + length bytes).
    const std::size_t length = RecordWriter::MaxBody - 8 - 3 - static_cast<std::size_t>(left);
    std::string second = wide ? "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC" : "abc";
    ExpectRoundTrip({std::string(length, 'q'), second, "tail"});
}

INSTANTIATE_TEST_SUITE_P(Gaps, SstBoundaryTest,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3, 4, 5),
                                            ::testing::Bool()));

TEST(SharedStringTable, ExtSstPointsAtItsBucketsFirstStrings) {
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i)
        texts.push_back(std::string(static_cast<std::size_t>(i % 40 + 1), 'a' + i % 26) +
                        std::to_string(i));
    const Decoded d = WriteAndDecode(texts, 4000);
    const BiffRecord& ext = d.records.back();
    const std::uint16_t perBucket = ext.U16(0);
    EXPECT_GE(perBucket, 8);
    const std::size_t buckets = (ext.body.size() - 2) / 8;
    EXPECT_LE(buckets, 128u);
    EXPECT_EQ(buckets, (texts.size() + perBucket - 1) / perBucket);
    for (std::size_t b = 0; b < buckets; ++b) {
        EXPECT_EQ(ext.U32(2 + 8 * b), d.streamOffsets[b * perBucket]) << "bucket " << b;
        EXPECT_EQ(ext.U16(6 + 8 * b), d.recordOffsets[b * perBucket]) << "bucket " << b;
    }
}

TEST(SharedStringTable, EmptyTableIsStillWritten) {
    const Decoded d = WriteAndDecode({}, 0);
    EXPECT_EQ(d.unique, 0u);
    EXPECT_EQ(d.records.back().U16(0), 8);
}

}  // namespace
}  // namespace Brellix
