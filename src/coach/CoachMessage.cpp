#include "coach/CoachMessage.h"

#include "platform/json/Json.h"

namespace Brellix {

namespace {

// A whole number in [low, high]; anything else (text, fractions, out of range) is not.
bool Whole(const Json& value, int low, int high, std::optional<int>& out) {
    const std::optional<std::int64_t> n = value.AsInteger();
    if (!n || *n < low || *n > high)
        return false;
    out = static_cast<int>(*n);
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
    if (!json.IsObject())
        return Error{"ajustes no válidos"};
    CoachMessage::Settings s;
    for (const std::string& key : json.Keys()) {
        const Json value = json.Get(key);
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
        else if (key == "byCount" && value.IsBool()) {
            s.byCount = value.AsBool();
            ok = true;
        }
        if (!ok)
            return Error{"ajuste no válido: " + key.substr(0, 20)};
    }
    return s;
}

}  // namespace

std::optional<int> CoachMessage::Settings::Own(std::string_view key) const {
    if (key == "noGoPercent")
        return noGoPercent;
    if (key == "distractors")
        return distractors;
    if (key == "showMs")
        return showMs;
    return std::nullopt;
}

ErrorOr<CoachMessage::Command> CoachMessage::Parse(std::string_view text) {
    if (text.size() > MaxLength)
        return Error{"mensaje demasiado largo"};
    ErrorOr<Json> parsed = Json::Parse(text);
    if (parsed.IsError())
        return Error{"mensaje que no es JSON"};
    const Json& message = parsed.Value();
    const std::optional<std::string> type = message.String("t");
    if (!message.IsObject() || !type)
        return Error{"mensaje sin tipo"};
    const std::size_t fields = message.Size();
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
        if (type == "report")
            return Command{Report{}};
    }
    if (type == "give" && fields == 2 && message.Bool("yes"))
        return Command{Give{*message.Bool("yes")}};
    if (const std::optional<std::string> name = message.String("name");
        type == "athlete" && fields == 2 && name) {
        if (name->size() > MaxNameBytes || !Printable(*name))
            return Error{"nombre no válido"};
        return Command{Athlete{*name}};
    }
    if (const std::optional<std::string> drill = message.String("drill");
        type == "start" && (fields == 2 || fields == 3) && drill &&
        (fields == 2 || message.Has("settings"))) {
        if (!DrillId(*drill))
            return Error{"ejercicio no válido"};
        Settings settings;
        if (fields == 3) {
            auto read = ReadSettings(message.Get("settings"));
            if (read.IsError())
                return read.GetError();
            settings = read.ReleaseValue();
        }
        return Command{Start{*drill, settings}};
    }
    return Error{"mensaje desconocido"};
}

std::string_view CoachMessage::TypeOf(const Command& command) {
    static constexpr std::string_view Names[] = {"take",   "give", "athlete", "start", "pause",
                                                 "resume", "end",  "trend",   "report"};
    return Names[command.index()];
}

}  // namespace Brellix
