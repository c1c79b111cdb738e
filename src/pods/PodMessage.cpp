#include "pods/PodMessage.h"

#include <cstdio>

#include "platform/json/Json.h"

namespace Brellix {

namespace {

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
std::optional<std::uint32_t> WholeNumber(const Json& message, std::string_view key,
                                         std::uint32_t limit) {
    const auto n = message.Integer(key);
    if (!n || *n < 0 || *n > limit)
        return std::nullopt;
    return static_cast<std::uint32_t>(*n);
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
    auto parsed = Json::Parse(text);
    const std::optional<std::string> type = parsed ? parsed->String("t") : std::nullopt;
    if (!type)
        return Error{"mensaje sin tipo"};
    const Json& message = *parsed;
    if (*type == "hello" && message.Size() == 2 && message.String("id")) {
        std::string identity = *message.String("id");
        if (identity.empty() || IsIdentity(identity))
            return FromPage{Hello{std::move(identity)}};
        return Error{"identidad no válida"};
    }
    if (*type == "touch" && message.Size() == 3 && message.Has("us") && message.Has("res")) {
        auto reaction = WholeNumber(message, "us", 0xFFFFFFFFu);
        auto resolution = WholeNumber(message, "res", 4095);
        if (reaction && resolution && *resolution > 0)
            return FromPage{Touch{*reaction, *resolution}};
        return Error{"toque no válido"};
    }
    return Error{"mensaje desconocido"};
}

std::string PodMessage::Welcome(std::string_view identity, bool returning, int module) {
    return Json::Object({{"t", "welcome"}, {"id", identity}, {"back", returning}, {"n", module}})
        .Dump();
}

std::string PodMessage::Link(bool up, std::string_view why) {
    return Json::Object({{"t", "link"}, {"up", up}, {"why", why}}).Dump();
}

std::string PodMessage::Bye(std::string_view why) {
    return Json::Object({{"t", "bye"}, {"why", why}}).Dump();
}

std::string PodMessage::FromHub(NetCode code, std::uint64_t payload) {
    switch (code) {
        case NetCode::Pairing:
            return Json::Object({{"t", "pair"}, {"n", payload & 0xFF}}).Dump();
        case NetCode::Correct:
            return Json::Object({{"t", "verdict"}, {"ok", (payload & 0xF) != 0}}).Dump();
        case NetCode::Tint:
            return Json::Object({{"t", "tint"}, {"c", Hex(static_cast<std::uint32_t>(payload))}})
                .Dump();
        case NetCode::ColorGame:
            return Json::Object({{"t", "arm"}, {"k", "color"}}).Dump();
        case NetCode::LetterGame: {
            auto letter = static_cast<std::uint16_t>(payload & 0xFFFF);
            // The hub sends capital letters; anything else is shown as nothing rather than sent on.
            std::string shown = letter >= 'A' && letter <= 'Z' ? std::string(1, char(letter)) : "";
            return Json::Object({{"t", "arm"}, {"k", "letter"}, {"v", shown}}).Dump();
        }
        case NetCode::NumberGame:
            return Json::Object(
                       {{"t", "arm"}, {"k", "number"}, {"v", std::to_string(payload % 1000)}})
                .Dump();
        default:
            return {};
    }
}

}  // namespace Brellix
