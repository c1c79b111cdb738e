#include "coach/CoachMessage.h"

#include <nlohmann/json.hpp>

namespace Brellix {

namespace {

using Json = nlohmann::json;

// A whole number in [low, high]; anything else (text, fractions, out of range) is not.
bool Whole(const Json& value, int low, int high, std::optional<int>& out) {
    if (!value.is_number_integer())
        return false;
    const auto n = value.get<std::int64_t>();
    if (n < low || n > high)
        return false;
    out = static_cast<int>(n);
    return true;
}

// Printable text: no control characters (the parser has already checked it is UTF-8).
bool Printable(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool DrillId(const std::string& text) {
    if (text.empty() || text.size() > 16)
        return false;
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || c == '-'))
            return false;
    }
    return true;
}

constexpr int MaxSeconds = 99 * 60 + 59;

ErrorOr<CoachMessage::Settings> ReadSettings(const Json& json) {
    if (!json.is_object())
        return Error{"ajustes no válidos"};
    CoachMessage::Settings s;
    for (const auto& [key, value] : json.items()) {
        bool ok = false;
        if (key == "timeout")
            ok = Whole(value, 0, MaxSeconds, s.timeout);
        else if (key == "between")
            ok = Whole(value, 0, MaxSeconds, s.between);
        else if (key == "duration")
            ok = Whole(value, 0, MaxSeconds, s.duration);
        else if (key == "count")
            ok = Whole(value, 0, 9999, s.count);
        else if (key == "anticipationMs")
            ok = Whole(value, 0, 200, s.anticipationMs);
        else if (key == "noGoPercent")
            ok = Whole(value, 0, 100, s.noGoPercent);
        else if (key == "distractors")
            ok = Whole(value, 0, 15, s.distractors);
        else if (key == "showMs")
            ok = Whole(value, 0, 9999, s.showMs);
        else if (key == "byCount" && value.is_boolean()) {
            s.byCount = value.get<bool>();
            ok = true;
        }
        if (!ok)
            return Error{"ajuste no válido: " + key.substr(0, 20)};
    }
    return s;
}

}  // namespace

ErrorOr<CoachMessage::Command> CoachMessage::Parse(std::string_view text) {
    if (text.size() > MaxLength)
        return Error{"mensaje demasiado largo"};
    Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object() || !message.contains("t") || !message["t"].is_string())
        return Error{"mensaje sin tipo"};
    const std::string type = message["t"].get<std::string>();
    const std::size_t fields = message.size();
    if (fields == 1) {
        if (type == "take")
            return Command{Take{}};
        if (type == "pause")
            return Command{Pause{}};
        if (type == "resume")
            return Command{Resume{}};
        if (type == "end")
            return Command{End{}};
        if (type == "trend")
            return Command{Trend{}};
    }
    if (type == "give" && fields == 2 && message.contains("yes") && message["yes"].is_boolean())
        return Command{Give{message["yes"].get<bool>()}};
    if (type == "athlete" && fields == 2 && message.contains("name") &&
        message["name"].is_string()) {
        std::string name = message["name"].get<std::string>();
        if (name.size() > MaxNameBytes || !Printable(name))
            return Error{"nombre no válido"};
        return Command{Athlete{std::move(name)}};
    }
    if (type == "start" && (fields == 2 || fields == 3) && message.contains("drill") &&
        message["drill"].is_string() && (fields == 2 || message.contains("settings"))) {
        std::string drill = message["drill"].get<std::string>();
        if (!DrillId(drill))
            return Error{"ejercicio no válido"};
        Settings settings;
        if (fields == 3) {
            auto read = ReadSettings(message["settings"]);
            if (read.IsError())
                return read.GetError();
            settings = read.ReleaseValue();
        }
        return Command{Start{std::move(drill), settings}};
    }
    return Error{"mensaje desconocido"};
}

std::string_view CoachMessage::TypeOf(const Command& command) {
    static constexpr std::string_view Names[] = {"take",  "give",   "athlete", "start",
                                                 "pause", "resume", "end",     "trend"};
    return Names[command.index()];
}

}  // namespace Brellix
