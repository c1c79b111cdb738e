#include <gtest/gtest.h>

#include "HistoryFixture.h"
#include "history/TrialCsv.h"

namespace Brellix {
namespace {

using Testing::MakeSession;
using Testing::MakeTrials;

std::vector<TrialCsv::Session> Sample() {
    SessionRecord a =
        MakeSession("Ana, \"la rápida\"", GameMode::Letras, "2026-03-05T14:07:09.250Z");
    a.uid = "aaaa";
    a.endedAt = "2026-03-05T14:08:09.250Z";
    a.totalSeconds = 60.0 / 7;
    SessionRecord b = MakeSession("Sin nombre", GameMode::Manual, "2026-03-06T08:00:00.000Z");
    b.uid = "bbbb";  // interrupted before its first trial
    b.layout.clear();
    return {{a, MakeTrials(12)}, {b, {}}};
}

TEST(TrialCsv, ReadingBackGivesEveryValueAndTheSameFile) {
    const auto sessions = Sample();
    const std::string text = TrialCsv::Write(sessions);
    auto read = TrialCsv::Read(text);
    ASSERT_FALSE(read.IsError()) << read.GetError().message;
    ASSERT_EQ(read->size(), 2u);
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        EXPECT_EQ((*read)[i].session, sessions[i].session);
        EXPECT_EQ((*read)[i].trials, sessions[i].trials);
    }
    EXPECT_EQ(TrialCsv::Write(*read), text);
}

TEST(TrialCsv, WritesOneRowPerTrialQuotedAsRfc4180) {
    const std::string text = TrialCsv::Write(Sample());
    // Header, 12 trials, and the session without trials; every line ends with CRLF.
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    // (The line break inside the quoted description is kept as it was typed.)
    EXPECT_EQ(lines, 14u);
    EXPECT_TRUE(text.starts_with("session_uid,athlete,mode,"));
    EXPECT_NE(text.find("aaaa,\"Ana, \"\"la rápida\"\"\",letras,"), std::string::npos);
    EXPECT_NE(text.find(",\"Prueba, con \"\"comillas\"\"\ny salto\","), std::string::npos);
    // An unknown number is an empty field, not -1.
    EXPECT_EQ(text.find(",-1,"), std::string::npos);
}

TEST(TrialCsv, AcceptsAByteOrderMarkAndLoneLineFeeds) {
    std::string text = TrialCsv::Write(Sample());
    std::string unix;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            unix += text[i];
    auto read = TrialCsv::Read("\xEF\xBB\xBF" + unix);
    ASSERT_FALSE(read.IsError()) << read.GetError().message;
    EXPECT_EQ(read->front().trials.size(), 12u);
}

// A file exported before trials had a player, a set or the virtual mark reads as it did: every
// trial a solo one, of no set, or played on hardware; a line of the older width in a file of this
// one is refused.
struct OlderCase {
    const char* name;
    int dropped;  // the last columns the older file lacks
    void (*reset)(TrialRecord&);
};

class TrialCsvOlder : public ::testing::TestWithParam<OlderCase> {};

TEST_P(TrialCsvOlder, ReadsWithTheDefaultsOfTheMissingColumns) {
    auto sessions = Sample();
    for (TrialRecord& t : sessions[0].trials)
        GetParam().reset(t);
    const std::string text = TrialCsv::Write(sessions);
    std::string older;
    for (std::size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos;
         from = end + 2) {
        std::string line = text.substr(from, end - from);
        for (int k = 0; k < GetParam().dropped; ++k)
            line.erase(line.rfind(','));
        older += line + "\r\n";
    }
    auto read = TrialCsv::Read(older);
    ASSERT_FALSE(read.IsError()) << read.GetError().message;
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].trials, sessions[0].trials);
    EXPECT_EQ((*read)[1].session, sessions[1].session);
    auto mixed = TrialCsv::Read(text.substr(0, text.find("\r\n") + 2) +
                                older.substr(older.find("\r\n") + 2));
    ASSERT_TRUE(mixed.IsError());
    const std::string says =
        "tiene " +
        std::to_string(TrialCsv::Columns().size() - static_cast<std::size_t>(GetParam().dropped)) +
        " columnas en vez de " + std::to_string(TrialCsv::Columns().size());
    EXPECT_NE(mixed.GetError().message.find(says), std::string::npos) << mixed.GetError().message;
}

INSTANTIATE_TEST_SUITE_P(Cases, TrialCsvOlder,
                         ::testing::Values(OlderCase{"BeforeThePlayer", 5,
                                                     [](TrialRecord& t) {
                                                         t.player = 0;
                                                         t.set = -1;
                                                         t.position = 0;
                                                         t.length = 0;
                                                         t.virtualModule = false;
                                                     }},
                                           OlderCase{"BeforeTheSet", 4,
                                                     [](TrialRecord& t) {
                                                         t.set = -1;
                                                         t.position = 0;
                                                         t.length = 0;
                                                         t.virtualModule = false;
                                                     }},
                                           OlderCase{
                                               "BeforeTheVirtualMark", 1,
                                               [](TrialRecord& t) { t.virtualModule = false; }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string text;
    const char* says;
};

class TrialCsvRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(TrialCsvRefuses, WithAReason) {
    auto read = TrialCsv::Read(GetParam().text);
    ASSERT_TRUE(read.IsError());
    EXPECT_NE(read.GetError().message.find(GetParam().says), std::string::npos)
        << read.GetError().message;
}

std::string Header() {
    std::string text = TrialCsv::Write({});
    return text;
}

// One session of two correct trials with values found nowhere else in their rows, `from`
// replaced by `to`. The session's description holds a line break, so its first row spans lines
// 2 and 3 and the second trial's row starts on line 4.
std::string TwoTrialsWith(const std::string& from, const std::string& to) {
    auto sessions = Sample();
    sessions.resize(1);
    TrialRecord first, second;
    first.sequence = 1;
    first.module = 1;
    first.timeMs = 412.5;
    second.sequence = 2;
    second.module = 97531;
    second.timeMs = 864.25;
    second.elapsedSeconds = 4.75;
    sessions[0].trials = {first, second};
    std::string text = TrialCsv::Write(sessions);
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrialCsvRefuses,
    ::testing::Values(
        BadCase{"Empty", "", "vacío"},
        BadCase{"OtherColumns", "a,b,c\r\n", "columnas del historial"},
        BadCase{"ShortRow", Header() + "x,y\r\n", "tiene 2 columnas"},
        BadCase{"OpenQuote", Header() + "\"abc", "comilla de cierre"},
        BadCase{"BadNumber", TwoTrialsWith(",864.25,", ",1.2.3,"), "línea 4, columna time_ms"},
        BadCase{"NotANumber", TwoTrialsWith(",864.25,", ",nan,"), "línea 4, columna time_ms"},
        BadCase{"Infinite", TwoTrialsWith(",864.25,", ",inf,"), "línea 4, columna time_ms"},
        BadCase{"Negative", TwoTrialsWith(",864.25,", ",-864.25,"), "duración negativa"},
        BadCase{"Huge", TwoTrialsWith(",864.25,", ",1e300,"), "línea 4, columna time_ms"},
        BadCase{"BeyondTheTimeOut", TwoTrialsWith(",864.25,", ",3000.5,"),
                "supera el tiempo de espera (3000 ms)"},
        BadCase{"CorrectWithoutTime", TwoTrialsWith(",864.25,", ",,"), "correcto sin tiempo"},
        BadCase{"NegativeElapsed", TwoTrialsWith(",4.75,", ",-4.75,"), "columna elapsed_s"},
        BadCase{"BadStatus", TwoTrialsWith(",correcto,864.25,", ",ganado,864.25,"),
                "columna status"},
        BadCase{"BadModule", TwoTrialsWith(",97531,", ",uno,"), "línea 4, columna module"},
        BadCase{"RepeatedSequence", TwoTrialsWith(",2,97531,", ",1,97531,"),
                "línea 4, columna sequence"},
        BadCase{"VirtualMarkNeitherZeroNorOne", TwoTrialsWith(",0,0,0\r\n", ",0,0,2\r\n"),
                "columna virtual_module"},
        BadCase{"UnknownDrill", TwoTrialsWith(",letras,", ",parchís,"), "columna mode"},
        BadCase{"BadStart", TwoTrialsWith(",2026-03-05T14:07:09.250Z,", ",ayer,"),
                "columna started_at"},
        BadCase{"SettingsNotAnObject", TwoTrialsWith(R"({""timeout_s"":3,""between_s"":1})", "[]"),
                "columna settings"},
        // A file saved in Latin-1: the athlete's "á" is one byte.
        BadCase{"Latin1Name", TwoTrialsWith("rápida", "r\xE1pida"),
                "no es texto UTF-8: la línea 2"},
        BadCase{"LayoutModuleNotANumber",
                TwoTrialsWith(R"([{""module"":1,)", R"([{""module"":""one"",)"), "columna layout"},
        BadCase{"LayoutNotAList", TwoTrialsWith(R"([{""module"":1,)", R"({""a"":[{""module"":1,)"),
                "columna layout"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Brellix
