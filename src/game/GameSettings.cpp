#include "game/GameSettings.h"

#include "game/drills/DrillTable.h"
#include "platform/text/ValueReading.h"
#include "records/DrillFacts.h"
#include "setup/SettingModules.h"

namespace Brellix {

namespace {

// The seconds of a minutes-and-seconds entry, or why it holds no time.
struct TimeReading {
    double seconds = 0;
    std::vector<std::string> problems;
};

TimeReading ReadTime(const Ref<InputFieldTime>& entry, const std::string& name) {
    TimeReading reading;
    if (!entry)
        return reading;
    auto number = [](const Ref<InputField>& field) -> std::optional<int> {
        if (!field || field->text.empty())
            return 0;  // an empty field is no minutes or no seconds
        return ValueReading::Int32Nearest(field->text);
    };
    std::optional<int> minutes = number(entry->minutesField);
    std::optional<int> seconds = number(entry->secondsField);
    if (!minutes || *minutes < 0 || *minutes > 99)
        reading.problems.push_back(name + ": los minutos van de 0 a 99");
    if (!seconds || *seconds < 0 || *seconds > 59)
        reading.problems.push_back(name + ": los segundos van de 0 a 59");
    if (reading.problems.empty())
        reading.seconds = *minutes * 60 + *seconds;
    return reading;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

std::vector<std::string> GameSettings::Problems(GameMode mode) const {
    std::vector<std::string> problems;
    auto within = [&](double seconds, const char* name) {
        if (seconds > MaxSeconds)
            problems.push_back(std::string(name) + " no puede pasar de 99:59");
    };
    if (!(timeout > 0))
        problems.push_back(TimeoutNotPositive);
    within(timeout, "El tiempo de espera");
    // The coach's drill always ends by time and waits no time between sequences.
    const bool coachLit = DrillCatalog::Of(mode).coachLit;
    if (!coachLit) {
        if (beetwenTime < 0)
            problems.push_back("El tiempo entre secuencias no puede ser negativo");
        within(beetwenTime, "El tiempo entre secuencias");
    }
    if (byCount && !coachLit) {
        if (count <= 0)
            problems.push_back(CountNotPositive);
        else if (count > MaxCount)
            problems.push_back("La cantidad de encendidos no puede pasar de 9999");
    } else {
        if (!(duration > 0))
            problems.push_back(DurationNotPositive);
        within(duration, "La duración");
    }
    return problems;
}

std::optional<double> GameSettings::AnticipationOf(std::string_view millis) {
    if (millis.find_first_not_of(" \t") == std::string_view::npos)
        return TouchJudge::DefaultAnticipation;
    const std::optional<std::int32_t> ms = ValueReading::Int32(millis);
    if (!ms)
        return std::nullopt;
    if (*ms == 0)
        return 0.0;
    const double seconds = *ms / 1000.0;
    if (seconds < TouchJudge::MinAnticipation || seconds > TouchJudge::MaxAnticipation)
        return std::nullopt;
    return seconds;
}

std::optional<int> GameSettings::NoGoPercentOf(std::string_view percent) {
    if (percent.find_first_not_of(" \t") == std::string_view::npos)
        return DefaultNoGoPercent;
    const std::optional<std::int32_t> value = ValueReading::Int32(percent);
    if (!value || *value < MinNoGoPercent || *value > MaxNoGoPercent)
        return std::nullopt;
    return *value;
}

std::optional<double> GameSettings::ShowTimeOf(std::string_view millis) {
    if (millis.find_first_not_of(" \t") == std::string_view::npos)
        return DefaultShowTime;
    const std::optional<std::int32_t> ms = ValueReading::Int32(millis);
    if (!ms)
        return std::nullopt;
    const double seconds = *ms / 1000.0;
    if (seconds < MinShowTime || seconds > MaxShowTime)
        return std::nullopt;
    return seconds;
}

GameSettingsReading GameSettings::Read(const SettingModules& setting, GameMode mode) {
    GameSettings s;
    std::vector<std::string> problems;
    bool timesRead = true;
    auto time = [&](const Ref<InputFieldTime>& field, const char* name) {
        TimeReading reading = ReadTime(field, name);
        timesRead = timesRead && reading.problems.empty();
        problems.insert(problems.end(), reading.problems.begin(), reading.problems.end());
        return reading.seconds;
    };

    const Drill* drill = DrillTable::Of(mode);
    if (!drill)
        return {std::nullopt, "Ese ejercicio no existe"};
    // The coach's drill always ends by time and waits no time between sequences.
    s.timeout = time(setting.timeoutField, "Tiempo de espera");
    if (!drill->facts.coachLit) {
        s.beetwenTime = time(setting.beetwenTimeField, "Tiempo entre secuencias");
        s.byCount = setting.indexModoFinalizacion() != 0;
    }
    if (s.byCount) {
        std::optional<int> count =
            setting.cantEncendidoField
                ? ValueReading::Int32Nearest(setting.cantEncendidoField->text)
                : std::nullopt;
        if (count)
            s.count = *count;
        else
            problems.push_back(CountNotWhole);
    } else {
        s.duration = time(setting.durationField, "Duración");
    }
    // Values already reported as unreadable are not reported again as zero.
    if (timesRead && problems.empty()) {
        std::vector<std::string> values = s.Problems(mode);
        problems.insert(problems.end(), values.begin(), values.end());
    }
    if (const InputField* field = setting.anticipacionField.Get()) {
        if (std::optional<double> threshold = AnticipationOf(field->text))
            s.anticipation = *threshold;
        else
            problems.push_back(AnticipationOutOfRange);
    }

    if (drill->readSettings) {
        if (std::optional<std::string> refusal = drill->readSettings(setting, s))
            return {std::nullopt, *refusal};
    }

    if (drill->coloured) {
        if (setting.colorOnPalette)
            s.onColors = setting.colorOnPalette->selectColor();
        if (s.onColors.empty())
            problems.push_back(NoOnColor);
        std::vector<Color> off;
        if (setting.colorOffPalette)
            off = setting.colorOffPalette->selectColor();
        if (off.empty())
            problems.push_back(NoOffColor);
        else
            s.offColor = off.front();
    }
    if (!problems.empty())
        return {std::nullopt, Lines(problems)};
    return {s, ""};
}

}  // namespace Brellix
