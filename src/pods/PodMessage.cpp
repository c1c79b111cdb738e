#include "pods/PodMessage.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace Brellix {

namespace {

using Json = nlohmann::json;

bool IsIdentity(const std::string& text) {
    if (text.size() != PodMessage::IdentityLength)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// An unsigned whole number in JSON no larger than `limit`.
std::optional<std::uint32_t> WholeNumber(const Json& value, std::uint32_t limit) {
    if (!value.is_number_unsigned())
        return std::nullopt;
    auto n = value.get<std::uint64_t>();
    if (n > limit)
        return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

std::string Hex(std::uint32_t word) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", word);
    return text;
}

}  // namespace

ErrorOr<PodMessage::FromPage> PodMessage::Parse(std::string_view text) {
    if (text.size() > MaxLength)
        return Error{"mensaje demasiado largo"};
    Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object() || !message.contains("t") || !message["t"].is_string())
        return Error{"mensaje sin tipo"};
    const std::string type = message["t"].get<std::string>();
    if (type == "hello" && message.size() == 2 && message.contains("id") &&
        message["id"].is_string()) {
        std::string identity = message["id"].get<std::string>();
        if (identity.empty() || IsIdentity(identity))
            return FromPage{Hello{std::move(identity)}};
        return Error{"identidad no válida"};
    }
    if (type == "touch" && message.size() == 3 && message.contains("us") &&
        message.contains("res")) {
        auto reaction = WholeNumber(message["us"], 0xFFFFFFFFu);
        auto resolution = WholeNumber(message["res"], 4095);
        if (reaction && resolution && *resolution > 0)
            return FromPage{Touch{*reaction, *resolution}};
        return Error{"toque no válido"};
    }
    return Error{"mensaje desconocido"};
}

std::string PodMessage::Welcome(std::string_view identity, bool returning, int module) {
    return Json{{"t", "welcome"}, {"id", identity}, {"back", returning}, {"n", module}}.dump();
}

std::string PodMessage::Link(bool up, std::string_view why) {
    return Json{{"t", "link"}, {"up", up}, {"why", why}}.dump();
}

std::string PodMessage::Bye(std::string_view why) {
    return Json{{"t", "bye"}, {"why", why}}.dump();
}

std::string PodMessage::FromHub(NetCode code, std::uint64_t payload) {
    switch (code) {
        case NetCode::Pairing:
            return Json{{"t", "pair"}, {"n", payload & 0xFF}}.dump();
        case NetCode::Correct:
            return Json{{"t", "verdict"}, {"ok", (payload & 0xF) != 0}}.dump();
        case NetCode::Tint:
            return Json{{"t", "tint"}, {"c", Hex(static_cast<std::uint32_t>(payload))}}.dump();
        case NetCode::ColorGame:
            return Json{{"t", "arm"}, {"k", "color"}}.dump();
        case NetCode::LetterGame: {
            auto letter = static_cast<std::uint16_t>(payload & 0xFFFF);
            // The hub sends capital letters; anything else is shown as nothing rather than sent on.
            std::string shown = letter >= 'A' && letter <= 'Z' ? std::string(1, char(letter)) : "";
            return Json{{"t", "arm"}, {"k", "letter"}, {"v", shown}}.dump();
        }
        case NetCode::NumberGame:
            return Json{{"t", "arm"}, {"k", "number"}, {"v", std::to_string(payload % 1000)}}
                .dump();
        default:
            return {};
    }
}

}  // namespace Brellix
