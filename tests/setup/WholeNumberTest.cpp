#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "setup/WholeNumber.h"

namespace Brellix::Testing {
namespace {

struct ParseCase {
    std::string text;
    std::optional<int> value;
};

TEST(WholeNumberTest, ReadsTypedNumbersAndKeepsHugeOnesInRange) {
    const ParseCase cases[] = {
        {"5", 5},
        {"05", 5},
        {"-2", -2},
        {"+7", 7},
        {" 12 ", 12},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"+-3", std::nullopt},
        {"abc", std::nullopt},
        {"3a", std::nullopt},
        {"1.5", std::nullopt},
        {"1 2", std::nullopt},
        {"2147483648", 2147483647},
        {"99999999999999999999999", 2147483647},
        {"-99999999999999999999999", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeNumber::Parse(c.text), c.value) << '"' << c.text << '"';
}

TEST(WholeNumberTest, WritesAtLeastTwoDigits) {
    EXPECT_EQ(WholeNumber::TwoDigits(0), "00");
    EXPECT_EQ(WholeNumber::TwoDigits(7), "07");
    EXPECT_EQ(WholeNumber::TwoDigits(15), "15");
    EXPECT_EQ(WholeNumber::TwoDigits(123), "123");
    EXPECT_EQ(WholeNumber::TwoDigits(-3), "-03");
}

}  // namespace
}  // namespace Brellix::Testing
