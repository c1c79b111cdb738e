#include <gtest/gtest.h>

#include "platform/ui/ColorContrast.h"

namespace Brellix {
namespace {

TEST(ColorContrastTest, TheMeasureSpansOneToTwentyOne) {
    EXPECT_NEAR(ColorContrast::Ratio(Color::Black(), Color::White()), 21, 0.01);
    EXPECT_NEAR(ColorContrast::Ratio(Color::White(), Color::Black()), 21, 0.01);
    EXPECT_NEAR(ColorContrast::Ratio(Color::Red(), Color::Red()), 1, 1e-6);
    EXPECT_EQ(ColorContrast::ReadableTextOn(Color::White()), Color::Black());
    EXPECT_EQ(ColorContrast::ReadableTextOn(Color::Black()), Color::White());
}

}  // namespace
}  // namespace Brellix
