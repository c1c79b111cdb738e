/*
 * Checks the small parts a phone's page depends on: which JSON texts from a page are accepted, the
 * exact text sent to it, the random tokens, and the QR code drawn from a URL. Each test stands
 * alone, with no fixture or shared state, and the parser is run over a table that pairs each text
 * with whether it should be read.
 */
#include <gtest/gtest.h>

#include "pods/PodMessage.h"
#include "pods/PodQrCode.h"
#include "pods/PodToken.h"

namespace Brellix {
namespace {

TEST(PodMessageTest, OnlyExactlyTheTwoMessagesAreRead) {
    struct Case {
        std::string text;
        bool ok;
    };
    // An id is empty or 32 lower-case hex digits. `us` must be a whole number that fits 32 bits,
    // so 4294967295 passes and 4294967296 does not; `res` runs from 1 to 4095, twelve bits. A
    // missing or extra key refuses the whole message. The last text is valid JSON, as trailing
    // spaces are allowed, and fails on length alone.
    const std::vector<Case> cases = {
        {R"({"t":"hello","id":""})", true},
        {R"({"t":"hello","id":"0123456789abcdef0123456789abcdef"})", true},
        {R"({"t":"hello","id":"0123456789ABCDEF0123456789ABCDEF"})", false},
        {R"({"t":"hello","id":"../../etc/passwd"})", false},
        {R"({"t":"hello"})", false},
        {R"({"t":"hello","id":7})", false},
        {R"({"t":"touch","us":250000,"res":100})", true},
        {R"({"t":"touch","us":4294967295,"res":4095})", true},
        {R"({"t":"touch","us":4294967296,"res":100})", false},
        {R"({"t":"touch","us":-1,"res":100})", false},
        {R"({"t":"touch","us":1.5,"res":100})", false},
        {R"({"t":"touch","us":1,"res":0})", false},
        {R"({"t":"touch","us":1,"res":4096})", false},
        {R"({"t":"touch","us":"1","res":1})", false},
        {R"({"t":"touch","us":1,"res":1,"x":0})", false},
        {R"({"t":"shell","cmd":"rm -rf /"})", false},
        {R"({"t":1})", false},
        {"[1,2]", false},
        {"{", false},
        {"", false},
        {R"({"t":"touch","us":1,"res":1})" + std::string(300, ' '), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!PodMessage::Parse(c.text).IsError(), c.ok) << c.text;
}

TEST(PodMessageTest, WhatTheHubSendsIsShownAsThePageExpects) {
    // Whole strings are compared, so key order matters: the JSON writer sorts its keys, which puts
    // `n` before `t`.
    EXPECT_EQ(PodMessage::FromHub(NetCode::Pairing, 4), R"({"n":4,"t":"pair"})");
    EXPECT_EQ(PodMessage::FromHub(NetCode::Tint, 0xFF8000FF), R"({"c":"ff8000ff","t":"tint"})");
    EXPECT_EQ(PodMessage::FromHub(NetCode::LetterGame, 'M'), R"({"k":"letter","t":"arm","v":"M"})");
    EXPECT_EQ(PodMessage::FromHub(NetCode::LetterGame, '<'), R"({"k":"letter","t":"arm","v":""})");
    EXPECT_EQ(PodMessage::FromHub(NetCode::NumberGame, 99), R"({"k":"number","t":"arm","v":"99"})");
    EXPECT_EQ(PodMessage::FromHub(NetCode::Correct, 0), R"({"ok":false,"t":"verdict"})");
    EXPECT_EQ(PodMessage::FromHub(NetCode::None, 0), "");
    // Text from elsewhere is escaped by the JSON writer, never pasted.
    EXPECT_EQ(PodMessage::Bye("a\"b</script>"), R"({"t":"bye","why":"a\"b</script>"})");
}

TEST(PodTokenTest, TokensAreFreshAndMatchOnlyThemselves) {
    PodToken a = PodToken::Make(), b = PodToken::Make();
    EXPECT_EQ(a.Text().size(), 32u);
    EXPECT_EQ(a.Text().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a.Text(), b.Text());
    EXPECT_TRUE(a.Matches(a.Text()));
    EXPECT_FALSE(a.Matches(b.Text()));
    EXPECT_FALSE(a.Matches(a.Text().substr(1)));
    EXPECT_FALSE(a.Matches(""));
    std::string oneOff = a.Text();
    // Swaps the last character for a different hex digit, so the length and the other 31
    // characters still agree.
    oneOff.back() = oneOff.back() == '0' ? '1' : '0';
    EXPECT_FALSE(a.Matches(oneOff));
}

TEST(PodQrCodeTest, TheCodeHasItsThreeFinderPatternsInsideTheQuietZone) {
    auto code = PodQrCode::Encode("http://192.168.1.20:7080/?k=0123456789abcdef0123456789abcdef");
    ASSERT_FALSE(code.IsError());
    const int q = PodQrCode::QuietZone;
    const int inner = code->Size() - 2 * q;
    // QR widths go up by 4 from 21, so the smallest gives (21 - 17) % 4 = 0.
    EXPECT_EQ((inner - 17) % 4, 0) << "a QR version's width";
    auto finder = [&](int x0, int y0) {
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                // A finder is a dark edge, a light ring inside it and a dark centre of 3 by 3.
                bool ring = x == 0 || y == 0 || x == 6 || y == 6;
                bool centre = x >= 2 && x <= 4 && y >= 2 && y <= 4;
                if (code->Dark(x0 + x, y0 + y) != (ring || centre))
                    return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(finder(q, q));
    EXPECT_TRUE(finder(q + inner - 7, q));
    EXPECT_TRUE(finder(q, q + inner - 7));
    // A QR code has no finder in its fourth corner, which is how a reader tells which way up it
    // is.
    EXPECT_FALSE(finder(q + inner - 7, q + inner - 7));
    for (int i = 0; i < code->Size(); ++i)
        EXPECT_FALSE(code->Dark(i, 0) || code->Dark(0, i)) << "quiet zone";
}

}  // namespace
}  // namespace Brellix
