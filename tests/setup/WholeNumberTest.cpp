/*
 * Checks that TwoDigits pads short numbers with a zero, keeps longer ones whole and puts a minus
 * sign before the padded digits.
 */
#include <gtest/gtest.h>

#include <string>

#include "setup/WholeNumber.h"

namespace Brellix::Testing {
namespace {

TEST(WholeNumberTest, WritesAtLeastTwoDigits) {
    EXPECT_EQ(WholeNumber::TwoDigits(0), "00");
    EXPECT_EQ(WholeNumber::TwoDigits(7), "07");
    EXPECT_EQ(WholeNumber::TwoDigits(15), "15");
    EXPECT_EQ(WholeNumber::TwoDigits(123), "123");
    EXPECT_EQ(WholeNumber::TwoDigits(-3), "-03");
}

}  // namespace
}  // namespace Brellix::Testing
