#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "platform/text/ValueReading.h"

namespace Brellix {
namespace {

struct IntCase {
    std::string text;
    std::optional<std::int32_t> expected;
    friend void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class Int32Reading : public ::testing::TestWithParam<IntCase> {};

TEST_P(Int32Reading, ReadsLikeThePlatform) {
    EXPECT_EQ(ValueReading::Int32(GetParam().text), GetParam().expected)
        << "text: \"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Int32Reading,
    ::testing::Values(IntCase{"0", 0}, IntCase{"59", 59}, IntCase{"007", 7}, IntCase{"+5", 5},
                      IntCase{"-1", -1}, IntCase{"  12 ", 12}, IntCase{"\t-3\r\n", -3},
                      IntCase{"2147483647", INT32_MAX}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"2147483648", std::nullopt}, IntCase{"-2147483649", std::nullopt},
                      IntCase{"99999999999999999999", std::nullopt}, IntCase{"", std::nullopt},
                      IntCase{"   ", std::nullopt}, IntCase{"+", std::nullopt},
                      IntCase{"-", std::nullopt}, IntCase{"1.5", std::nullopt},
                      IntCase{"1,000", std::nullopt}, IntCase{"abc", std::nullopt},
                      IntCase{"12a", std::nullopt}, IntCase{"1 2", std::nullopt},
                      IntCase{"- 1", std::nullopt}, IntCase{"--1", std::nullopt},
                      IntCase{"+-3", std::nullopt}, IntCase{"0x10", std::nullopt}));

// Typed counts and times: the same texts read, but a huge number is the nearest that fits.
TEST(Int32NearestReading, ReadsLikeInt32AndKeepsHugeNumbersInRange) {
    for (const IntCase& c :
         {IntCase{"5", 5}, IntCase{" 05 ", 5}, IntCase{"-2", -2}, IntCase{"+7", 7},
          IntCase{"2147483647", INT32_MAX}, IntCase{"-2147483648", INT32_MIN},
          IntCase{"", std::nullopt}, IntCase{"-", std::nullopt}, IntCase{"+-3", std::nullopt},
          IntCase{"3a", std::nullopt}, IntCase{"1.5", std::nullopt}, IntCase{"1 2", std::nullopt}})
        EXPECT_EQ(ValueReading::Int32Nearest(c.text), c.expected) << '"' << c.text << '"';
    for (const char* huge : {"2147483648", "99999999999999999999999"})
        EXPECT_EQ(ValueReading::Int32Nearest(huge), INT32_MAX) << huge;
    for (const char* huge : {"-2147483649", "-99999999999999999999999"})
        EXPECT_EQ(ValueReading::Int32Nearest(huge), INT32_MIN) << huge;
}

TEST(BoolReading, AcceptsTrueAndFalseInAnyCaseWithSurroundingSpace) {
    for (const char* on : {"True", "true", "TRUE", "tRuE", "  True\n"})
        EXPECT_EQ(ValueReading::Bool(on), true) << on;
    for (const char* off : {"False", "false", "FALSE", "\tfalse "})
        EXPECT_EQ(ValueReading::Bool(off), false) << off;
    for (const char* bad : {"", "1", "0", "yes", "Truee", "Tru e", "verdadero"})
        EXPECT_EQ(ValueReading::Bool(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace Brellix
