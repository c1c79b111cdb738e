#include "history/SessionJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace Brellix {

namespace {

using Json = nlohmann::json;

// A finite number, or nothing when the member is missing or not one.
std::optional<double> NumberAt(const Json& object, const char* key) {
    auto at = object.find(key);
    if (at == object.end() || !at->is_number())
        return std::nullopt;
    const double value = at->get<double>();
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

std::string Decimal(double value, const char* format) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    std::string out = text;
    if (auto dot = out.find('.'); dot != std::string::npos)
        out[dot] = ',';
    return out;
}

}  // namespace

std::string SessionJson::LayoutText(std::span<const TilePlace> layout) {
    Json tiles = Json::array();
    for (const TilePlace& t : layout)
        tiles.push_back({{"module", t.module}, {"x", t.x}, {"y", t.y}});
    return tiles.dump();
}

ErrorOr<std::vector<TilePlace>> SessionJson::Layout(std::string_view text) {
    const Json tiles = Json::parse(text, nullptr, false);
    if (!tiles.is_array())
        return Error{"no es una lista de módulos"};
    std::vector<TilePlace> layout;
    for (const Json& t : tiles) {
        if (!t.is_object())
            return Error{"un elemento no es un módulo"};
        const auto module = t.find("module");
        const auto x = NumberAt(t, "x"), y = NumberAt(t, "y");
        if (module == t.end() || !module->is_number_integer() || module->get<std::int64_t>() < 1 ||
            module->get<std::int64_t>() > 255)
            return Error{"un módulo sin número válido"};
        if (!x || !y)
            return Error{"un módulo sin posición"};
        layout.push_back({static_cast<int>(module->get<std::int64_t>()), *x, *y});
    }
    return layout;
}

ErrorOr<SessionJson::Settings> SessionJson::SettingsOf(std::string_view text) {
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_object())
        return Error{"los ajustes no son un objeto JSON"};
    Settings s;
    if (auto end = json.find("end"); end != json.end() && end->is_string())
        s.byCount = end->get<std::string>() == "count";
    if (auto count = NumberAt(json, "count"))
        s.count = static_cast<int>(std::clamp(*count, 0.0, 1e6));
    s.durationS = std::max(0.0, NumberAt(json, "duration_s").value_or(0));
    s.timeoutS = std::max(0.0, NumberAt(json, "timeout_s").value_or(0));
    if (auto modules = NumberAt(json, "modules"))
        s.modules = static_cast<int>(std::clamp(*modules, 0.0, 255.0));
    if (auto anticipation = NumberAt(json, "anticipation_s"))
        s.anticipationS = std::max(0.0, *anticipation);
    return s;
}

std::string SessionJson::Settings::Text() const {
    std::string text = byCount ? std::to_string(count) + " encendidos"
                               : Decimal(durationS, "%.0f") + " s de juego";
    if (timeoutS > 0)
        text += " · espera " + Decimal(timeoutS, "%.1f") + " s";
    if (modules > 0)
        text += " · " + std::to_string(modules) + (modules == 1 ? " módulo" : " módulos");
    if (anticipationS == 0)
        text += " · sin control de anticipación";
    else if (anticipationS > 0)
        text += " · anticipación " + Decimal(anticipationS * 1000, "%.0f") + " ms";
    return text;
}

}  // namespace Brellix
