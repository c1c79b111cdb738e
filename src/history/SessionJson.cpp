#include "history/SessionJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/json/Json.h"
#include "platform/text/Plural.h"

#include "history/HistoryText.h"

namespace Brellix {

namespace {

// A finite number, or nothing.
std::optional<double> Finite(const Json& object, std::string_view key) {
    auto value = object.Number(key);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

}  // namespace

ErrorOr<SessionJson::Settings> SessionJson::SettingsOf(std::string_view text) {
    auto parsed = Json::Parse(text);
    if (parsed.IsError() || !parsed->IsObject())
        return Error{"los ajustes no son un objeto JSON"};
    const Json& json = *parsed;
    Settings s;
    s.byCount = json.String("end") == "count";
    if (auto count = Finite(json, "count"))
        s.count = static_cast<int>(std::clamp(*count, 0.0, 1e6));
    s.durationS = std::clamp(Finite(json, "duration_s").value_or(0), 0.0, 1e6);
    s.timeoutS = std::clamp(Finite(json, "timeout_s").value_or(0), 0.0, 1e6);
    if (auto modules = Finite(json, "modules"))
        s.modules = static_cast<int>(std::clamp(*modules, 0.0, 255.0));
    if (auto anticipation = Finite(json, "anticipation_s"))
        s.anticipationS = std::clamp(*anticipation, 0.0, 10.0);
    return s;
}

std::array<std::string, 2> SessionJson::Players(std::string_view text) {
    std::array<std::string, 2> names{"Jugador A", "Jugador B"};
    auto parsed = Json::Parse(text);
    if (parsed.IsError())
        return names;
    const std::vector<Json> players = parsed->Get("players").Items();
    for (std::size_t i = 0; i < 2 && i < players.size(); ++i)
        if (auto name = players[i].AsString())
            names[i] = *name;
    return names;
}

std::string SessionJson::Settings::Text() const {
    std::string text = byCount ? Plural::Count(count, "encendido", "encendidos")
                               : HistoryText::Decimal(durationS, "%.0f") + " s de juego";
    if (timeoutS > 0)
        text += " · espera " + HistoryText::Decimal(timeoutS, "%.1f") + " s";
    if (modules > 0)
        text += " · " + Plural::Count(modules, "módulo", "módulos");
    if (anticipationS == 0)
        text += " · sin control de anticipación";
    else if (anticipationS > 0)
        text += " · anticipación " + HistoryText::Decimal(anticipationS * 1000, "%.0f") + " ms";
    return text;
}

}  // namespace Brellix
