#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>
#include "platform/text/Utf8.h"
#include "support/MalformedUtf8.h"

namespace Brellix {
namespace {

TEST(Log, LinesFromOutsideCannotBreakOrColourTheLog) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Request de 10.0.0.1:7002", "Request de 10.0.0.1:7002"},
        {"Descripción, Ñandú, €, 😀", "Descripción, Ñandú, €, 😀"},  // UTF-8 kept
        {"dos\nlíneas", "dos\\x0alíneas"},                         // no forged second line
        {"vuelta\rcarro\ttab", "vuelta\\x0dcarro\\x09tab"},
        {"\x1b[31mrojo\x1b[0m", "\\x1b[31mrojo\\x1b[0m"},  // no terminal escapes
        {std::string("nul\0fin", 7), "nul\\x00fin"},
        {"del\x7f", "del\\x7f"},
        {"c1\xc2\x9b"
         "31m",
         "c1\\xc2\\x9b31m"},                   // C1 control (CSI) as UTF-8
        {"roto\xff\xfe", "roto\\xff\\xfe"},    // not UTF-8
        {"corto\xc3", "corto\\xc3"},           // cut sequence
        {"largo\xc0\xaf", "largo\\xc0\\xaf"},  // overlong '/'
        {"surrogate\xed\xa0\x80", "surrogate\\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Log::Clean(c.in), c.out) << c.in;
        LogCapture log;
        Log::Warning(c.in);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text, c.out);
    }
}

TEST(Log, LinesFromSeveralThreadsArriveWholeAndNoneIsLost) {
    LogCapture log;
    constexpr int Threads = 4, Lines = 2000;
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < Lines; ++i)
                Log::Info("hilo " + std::to_string(t) + " línea " + std::to_string(i));
        });
    for (auto& writer : writers)
        writer.join();
    ASSERT_EQ(log.Lines().size(), static_cast<std::size_t>(Threads * Lines));
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(log.Count("hilo " + std::to_string(t) + " "), Lines);
}

TEST(Log, ASinkMayLogFromInsideItsOwnCall) {
    LogCapture log;
    bool inside = false;
    Log::SinkGuard echo([&](LogLevel, std::string_view line) {
        if (inside || line != "primera")
            return;
        inside = true;
        Log::Info("segunda");  // would wait for itself forever with a plain lock
        inside = false;
    });
    Log::Info("primera");
    EXPECT_TRUE(log.Contains("primera"));
    EXPECT_TRUE(log.Contains("segunda"));
}

TEST(Log, MalformedTextIsEscapedByteByByte) {
    for (const Testing::MalformedUtf8& m : Testing::MalformedUtf8Inputs) {
        SCOPED_TRACE(m.what);
        const std::string clean = Log::Clean(m.bytes);
        EXPECT_TRUE(Utf8::IsValid(clean)) << clean;
        EXPECT_NE(clean.find("\\x"), std::string::npos) << clean;
        EXPECT_EQ(clean.find(Testing::Fffd), std::string::npos) << "escaped, not replaced";
    }
}

}  // namespace
}  // namespace Brellix
