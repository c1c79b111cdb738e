#include "platform/desktop/FontAtlasCache.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/desktop/Fonts.h"
#include "platform/files/TempFolder.h"

namespace Brellix {
namespace {

using Testing::ReadFile;
using Testing::WriteText;

constexpr const char* Key = "DejaVuSans 20 40";

// Two sizes of one face with a few hundred glyphs: small, but with every part a file holds.
void BuildAtlas(ImFontAtlas& atlas) {
    auto folder = Fonts::FindDejaVu();
    ASSERT_TRUE(folder);
    const std::string file = (*folder / "DejaVuSans.ttf").string();
    ASSERT_TRUE(atlas.AddFontFromFileTTF(file.c_str(), 20));
    ASSERT_TRUE(atlas.AddFontFromFileTTF(file.c_str(), 40));
    ASSERT_TRUE(atlas.Build());
}

class FontAtlasCacheTest : public Testing::TempFolderTest {
  protected:
    void SetUp() override {
        BuildAtlas(built);
        ASSERT_FALSE(FontAtlasCache::Save(built, file, Key).IsError());
    }
    const std::filesystem::path file = folder / "cache" / "fuentes.atlas";
    ImFontAtlas built;
};

TEST_F(FontAtlasCacheTest, AnAtlasReadBackMeasuresAndDrawsAsTheBuiltOne) {
    ImFontAtlas read;
    ASSERT_TRUE(FontAtlasCache::Load(read, file, Key));
    ASSERT_TRUE(read.IsBuilt());
    ASSERT_EQ(read.TexWidth, built.TexWidth);
    ASSERT_EQ(read.TexHeight, built.TexHeight);
    EXPECT_EQ(std::memcmp(read.TexPixelsAlpha8, built.TexPixelsAlpha8,
                          static_cast<std::size_t>(built.TexWidth) * built.TexHeight),
              0);
    EXPECT_EQ(read.TexUvWhitePixel.x, built.TexUvWhitePixel.x);
    EXPECT_EQ(read.TexUvWhitePixel.y, built.TexUvWhitePixel.y);
    EXPECT_EQ(std::memcmp(read.TexUvLines, built.TexUvLines, sizeof built.TexUvLines), 0);
    ASSERT_EQ(read.Fonts.Size, built.Fonts.Size);
    const char* text = "¿Añadir módulo? Toque equivocado… 12 €";
    for (int i = 0; i < built.Fonts.Size; ++i) {
        const ImFont& a = *built.Fonts[i];
        const ImFont& b = *read.Fonts[i];
        EXPECT_EQ(b.ContainerAtlas, &read);
        EXPECT_EQ(b.FontSize, a.FontSize);
        EXPECT_EQ(b.Ascent, a.Ascent);
        EXPECT_EQ(b.Descent, a.Descent);
        EXPECT_EQ(b.FallbackChar, a.FallbackChar);
        EXPECT_EQ(b.EllipsisChar, a.EllipsisChar);
        EXPECT_EQ(b.CalcTextSizeA(a.FontSize, 1e9f, 0, text).x,
                  a.CalcTextSizeA(a.FontSize, 1e9f, 0, text).x);
        for (ImWchar c : {ImWchar('A'), ImWchar(0xF1), ImWchar(0x2026), ImWchar(0x4E00)}) {
            const ImFontGlyph* ga = a.FindGlyph(c);
            const ImFontGlyph* gb = b.FindGlyph(c);
            ASSERT_TRUE(ga && gb);
            EXPECT_EQ(gb->Codepoint, ga->Codepoint) << c;  // the fallback for 0x4E00
            EXPECT_EQ(gb->Visible, ga->Visible);
            EXPECT_EQ(gb->AdvanceX, ga->AdvanceX);
            EXPECT_EQ(gb->X0, ga->X0);
            EXPECT_EQ(gb->Y1, ga->Y1);
            EXPECT_EQ(gb->U0, ga->U0);
            EXPECT_EQ(gb->V1, ga->V1);
        }
    }
}

TEST_F(FontAtlasCacheTest, ADamagedShortOrForeignFileIsNotUsed) {
    const std::string good = ReadFile(file);
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        const char* what;
        std::function<std::string(std::string)> damage;
        const char* key = Key;
    };
    const Case cases[] = {
        {"a pixel changed",
         [](std::string bytes) {
             bytes[bytes.size() / 2] ^= 0x40;
             return bytes;
         }},
        {"cut short", [](std::string bytes) { return bytes.substr(0, bytes.size() - 9); }},
        {"one byte more", [](std::string bytes) { return bytes + '\0'; }},
        {"empty", [](std::string) { return std::string(); }},
        {"another program's file",
         [](std::string bytes) { return std::string(bytes.size(), 'x'); }},
        {"made for other fonts", [](std::string bytes) { return bytes; }, "DejaVuSans 20 41"},
    };
    for (const Case& c : cases) {
        WriteText(file, c.damage(good));
        ImFontAtlas atlas;
        EXPECT_FALSE(FontAtlasCache::Load(atlas, file, c.key)) << c.what;
        EXPECT_EQ(atlas.Fonts.Size, 0) << c.what << ": the atlas is left untouched";
        EXPECT_EQ(atlas.TexPixelsAlpha8, nullptr) << c.what;
    }
    ImFontAtlas none;
    EXPECT_FALSE(FontAtlasCache::Load(none, folder / "missing.atlas", Key));
}

// The faces as the window loads them, in a context of their own, with a cache folder.
class FontsCacheTest : public Testing::TempFolderTest {
  protected:
    struct Run {
        Fonts::Origin start;
        std::optional<Fonts::Origin> large;
    };
    // One run of the program's font loading; `big` asks for a size of the second atlas.
    Run LoadOnce(bool big) {
        ImGui::CreateContext();
        Fonts fonts;
        Run run{Fonts::Origin::Built, std::nullopt};
        EXPECT_TRUE(fonts.Load({folder, {}}));
        if (big) {
            EXPECT_EQ(fonts.Face(true, 200, "12")->FontSize, 256);
        }
        run.start = fonts.startOrigin();
        run.large = fonts.OriginOf(true, 256);
        EXPECT_FALSE(fonts.OriginOf(true, 128)) << "a size no text needed is not loaded";
        ImGui::DestroyContext();
        return run;
    }
};

TEST_F(FontsCacheTest, EachAtlasIsBuiltOnceAndRebuiltWhenItsFileIsDamaged) {
    Run first = LoadOnce(false);
    EXPECT_EQ(first.start, Fonts::Origin::Built);
    EXPECT_FALSE(first.large) << "no text needed the large sizes";
    EXPECT_EQ(Testing::Entries(folder), std::vector<std::string>{"fuentes.atlas"});

    Run second = LoadOnce(true);
    EXPECT_EQ(second.start, Fonts::Origin::Cache);
    EXPECT_EQ(second.large, Fonts::Origin::Built);

    Run third = LoadOnce(true);
    EXPECT_EQ(third.start, Fonts::Origin::Cache);
    EXPECT_EQ(third.large, Fonts::Origin::Cache);

    EXPECT_EQ(Testing::Entries(folder),
              (std::vector<std::string>{"fuentes-negrita-256.atlas", "fuentes.atlas"}));
    for (const char* name : {"fuentes.atlas", "fuentes-negrita-256.atlas"}) {
        std::string bytes = ReadFile(folder / name);
        bytes[bytes.size() - 100] ^= 1;
        WriteText(folder / name, bytes);
    }
    Run damaged = LoadOnce(true);
    EXPECT_EQ(damaged.start, Fonts::Origin::Built);
    EXPECT_EQ(damaged.large, Fonts::Origin::Built);
    Run after = LoadOnce(true);
    EXPECT_EQ(after.start, Fonts::Origin::Cache) << "the rebuilt atlas was kept again";
    EXPECT_EQ(after.large, Fonts::Origin::Cache);
}

}  // namespace
}  // namespace Brellix
