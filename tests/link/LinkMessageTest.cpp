/*
 * Pins down two bit layouts against values written out by hand: the message word, with the code in
 * the low 4 bits and the payload in the 60 above, and the colour word, with red in the top byte
 * and alpha in the lowest. The table tests run each row through one loop, so a new case needs only
 * a new row. Changing a literal here means changing the layout itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "link/ColorWord.h"
#include "link/LinkMessage.h"

namespace Brellix {
namespace {

TEST(LinkMessageTest, WordsAndTheirBytes) {
    struct Case {
        const char* name;
        NetCode code;
        std::uint64_t payload;
        std::uint64_t word;
        LinkMessage::Bytes bytes;
    };
    // The word is payload << 4 | code: letter Z is 90 = 0x5A and LetterGame is 7, so the word is
    // 0x5A7. Bytes go lowest first whatever the machine's own order, hence 0xA7, then 0x05.
    const Case cases[] = {
        {"pairing module 3", NetCode::Pairing, 3, 0x33, {0x33, 0, 0, 0, 0, 0, 0, 0}},
        {"tint opaque red",
         NetCode::Tint,
         0xFF0000FF,
         0xFF0000FF5,
         {0xF5, 0x0F, 0x00, 0xF0, 0x0F, 0x00, 0x00, 0x00}},
        {"letter Z", NetCode::LetterGame, 90, 0x5A7, {0xA7, 0x05, 0, 0, 0, 0, 0, 0}},
        {"pairing over", NetCode::Pairing, 0, 0x3, {0x03, 0, 0, 0, 0, 0, 0, 0}},
        {"payload bits 60-63 are lost",
         NetCode::Correct,
         0xF000000000000001,
         0x14,
         {0x14, 0, 0, 0, 0, 0, 0, 0}},
        {"widest payload",
         NetCode::NumberGame,
         0x0FFFFFFFFFFFFFFF,
         0xFFFFFFFFFFFFFFF8,
         {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t word = LinkMessage::Pack(c.code, c.payload);
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(LinkMessage::ToBytes(word), c.bytes);
        EXPECT_EQ(LinkMessage::FromBytes(c.bytes), word);
        EXPECT_EQ(LinkMessage::CodeOf(word), static_cast<std::uint8_t>(c.code));
        // The mask mirrors what the shift drops: payload 0xF000000000000001 comes back as 1.
        EXPECT_EQ(LinkMessage::PayloadOf(word), c.payload & 0x0FFFFFFFFFFFFFFF)
            << "the shift is logical: the top bit does not spread";
    }
}

TEST(ColorWordTest, RoundingOfEachChannel) {
    struct Case {
        const char* name;
        float r, g, b, a;
        std::uint32_t word;
    };
    // Colours and alpha are converted differently: 0.5 * 255 = 127.5 becomes 128 as red but 127 as
    // alpha. The pair 1.5 and 2.5, both giving 2, tells half-to-even from the usual half-up, which
    // would give 3 for the second.
    const Case cases[] = {
        {"opaque red", 1, 0, 0, 1, 0xFF0000FF},
        {"transparent black is the off colour", 0, 0, 0, 0, 0},
        {"red 0.5 rounds half to even: 128", 0.5f, 0, 0, 1, 0x800000FF},
        {"alpha 0.5 truncates: 127", 0, 0, 0, 0.5f, 0x0000007F},
        {"1.5/255 rounds to even 2", 1.5f / 255, 0, 0, 0, 0x02000000},
        {"2.5/255 rounds to even 2", 2.5f / 255, 0, 0, 0, 0x02000000},
        {"alpha 0.999 truncates to 254", 0, 0, 0, 0.999f, 0x000000FE},
        {"every channel its own byte", 0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0x78 / 255.0f,
         0x12345678},
        {"out of range is held to 0..255", 1.7f, -0.3f, 2.0f, 1.4f, 0xFF00FFFF},
        {"negative alpha is 0, not a spill", 0, 0, 0, -0.5f, 0x00000000},
        {"NaN reads as 0", std::numeric_limits<float>::quiet_NaN(), 1, 1,
         std::numeric_limits<float>::quiet_NaN(), 0x00FFFF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorWord::Encode(c.r, c.g, c.b, c.a), c.word);
    }
}

TEST(ColorWordTest, DecodingDividesEachByteBy255) {
    auto c = ColorWord::Decode(0xFF80007F);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 127 / 255.0f);
    EXPECT_EQ(ColorWord::Decode(0xABC00000000), ColorWord::Decode(0)) << "bits above 31 ignored";
    // Alpha is masked out because it truncates: a quotient that lands just under a whole number
    // would come back one lower.
    for (std::uint32_t word : {0u, 0xFF0000FFu, 0x12345678u, 0xFFFFFFFFu})
        EXPECT_EQ(ColorWord::Encode(ColorWord::Decode(word)) & 0xFFFFFF00, word & 0xFFFFFF00)
            << "colour bytes survive the round trip";
}

}  // namespace
}  // namespace Brellix
