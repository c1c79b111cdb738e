#include "history/TileLayout.h"

#include "platform/json/Json.h"

namespace Brellix {

std::string TileLayout::Write(const std::vector<TilePlace>& layout) {
    Json tiles = Json::Array();
    for (const TilePlace& t : layout)
        tiles.Append(Json::Object({{"module", t.module}, {"x", t.x}, {"y", t.y}}));
    return tiles.Dump();
}

ErrorOr<std::vector<TilePlace>> TileLayout::Read(std::string_view text) {
    const Json tiles = TRY(Json::Parse(text));
    if (!tiles.IsArray())
        return Error{"la disposición de los módulos no es una lista"};
    std::vector<TilePlace> layout;
    for (const Json& tile : tiles.Items()) {
        const std::string which = "el módulo " + std::to_string(layout.size() + 1);
        const auto module = tile.Integer("module");
        if (!module || *module < 1 || *module > 0xFFFF)
            return Error{which + " de la disposición no tiene un número de módulo válido"};
        const auto x = tile.Has("x") ? tile.Number("x") : 0.0;
        const auto y = tile.Has("y") ? tile.Number("y") : 0.0;
        if (!x || !y)
            return Error{which + " de la disposición no tiene una posición numérica"};
        layout.push_back({static_cast<int>(*module), *x, *y});
    }
    return layout;
}

}  // namespace Brellix
