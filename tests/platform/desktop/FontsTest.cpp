#include "platform/desktop/Fonts.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace Brellix {
namespace {

// The faces in a context of their own, its atlas built as the renderer would build it.
class FontsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ImGui::CreateContext();
        ASSERT_TRUE(fonts.Load());
    }
    void TearDown() override { ImGui::DestroyContext(); }
    float SizeFor(bool bold, float pixels, const char* text) {
        return fonts.Face(bold, pixels, text)->FontSize;
    }

    Fonts fonts;
};

TEST_F(FontsTest, ATextIsDrawnFromTheSmallestSizeAtOrAboveItsOwn) {
    EXPECT_EQ(SizeFor(false, 20, "Central"), 32);
    EXPECT_EQ(SizeFor(false, 33, "Central"), 64);
    EXPECT_EQ(SizeFor(true, 64, "Central"), 64);
    EXPECT_EQ(SizeFor(true, 129, "Central"), 256);
    EXPECT_EQ(SizeFor(true, 560, "16"), 256) << "beyond the largest: the largest";
    EXPECT_EQ(SizeFor(false, 300, "Central"), 128) << "regular text has no bigger size";
}

TEST_F(FontsTest, BigTextsWithCharactersTheLargestSizeLacksUseASmallerOne) {
    for (const char* spanish : {"¿AZUL?", "MARRÓN", "Ñandú", "¡Fin!", "Número 12"})
        EXPECT_EQ(SizeFor(true, 300, spanish), 256) << spanish;
    for (const char* other : {"12 €", "Tiempo — 3", "x²", "Página…"}) {
        EXPECT_EQ(SizeFor(true, 300, other), 128) << other;
        EXPECT_EQ(SizeFor(true, 100, other), 128) << other;
    }
    EXPECT_EQ(SizeFor(true, 300, "日本"), 256) << "no size has it: the size the text asks for";
}

}  // namespace
}  // namespace Brellix
