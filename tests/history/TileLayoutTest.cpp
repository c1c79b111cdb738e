#include "history/TileLayout.h"

#include <gtest/gtest.h>

namespace Brellix {
namespace {

TEST(TileLayout, ReadsBackWhatItWrites) {
    const std::vector<TilePlace> layout = {{1, 100, 300}, {2, 620.5, 300}, {16, 0, 900.25}};
    auto read = TileLayout::Read(TileLayout::Write(layout));
    ASSERT_FALSE(read.IsError()) << read.GetError().message;
    EXPECT_EQ(*read, layout);
    EXPECT_EQ(TileLayout::Read("[]")->size(), 0u);
    // A place left out stands at the origin, as older files wrote it.
    auto bare = TileLayout::Read(R"([{"module": 3}])");
    ASSERT_FALSE(bare.IsError());
    EXPECT_EQ(bare->front(), (TilePlace{3, 0, 0}));
}

TEST(TileLayout, RefusesWhatItCannotPlaceWithAReason) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {R"([{"module":"one"}])", "el módulo 1 de la disposición no tiene un número"},
        {R"([{"x":1,"y":2}])", "no tiene un número de módulo"},
        {R"([{"module":1},{"module":2.5}])", "el módulo 2 de la disposición"},
        {R"([{"module":0}])", "número de módulo válido"},
        {R"([{"module":-1}])", "número de módulo válido"},
        {R"([{"module":1,"x":"left","y":0}])", "posición numérica"},
        {R"([7])", "número de módulo válido"},
        {R"({"module":1})", "no es una lista"},
        {R"([{"module":1)", "no es JSON válido"},
        {"", "no es JSON válido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = TileLayout::Read(c.text);
        ASSERT_TRUE(read.IsError());
        EXPECT_NE(read.GetError().message.find(c.says), std::string::npos)
            << read.GetError().message;
    }
}

}  // namespace
}  // namespace Brellix
