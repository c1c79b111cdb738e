#include "game/GameSettings.h"

#include "platform/text/ValueReading.h"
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

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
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
    if (mode != GameMode::Manual) {
        if (beetwenTime < 0)
            problems.push_back("El tiempo entre secuencias no puede ser negativo");
        within(beetwenTime, "El tiempo entre secuencias");
    }
    if (byCount && mode != GameMode::Manual) {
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

    // Manual games always end by time and wait for no between-time.
    s.timeout = time(setting.timeoutField, "Tiempo de espera");
    if (mode != GameMode::Manual) {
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

    if (mode == GameMode::IrNoIr) {
        if (const InputField* field = setting.noIrField.Get()) {
            std::optional<int> percent = NoGoPercentOf(field->text);
            if (!percent)
                return {std::nullopt, NoGoShareOutOfRange};
            s.noGoPercent = *percent;
        }
        std::vector<Color> on;
        if (setting.colorOnPalette)
            on = setting.colorOnPalette->selectColor();
        if (on.size() < 2)
            return {std::nullopt, NoGoColors};
        s.goColor = on[0];
        s.noGoColor = on[1];
    }

    if (mode == GameMode::Foco) {
        if (const InputField* field = setting.focoField.Get();
            field && field->text.find_first_not_of(" \t") != std::string::npos) {
            std::optional<std::int32_t> count = ValueReading::Int32(field->text);
            if (!count || *count < 1)
                return {std::nullopt, DistractorsNotWhole};
            s.distractors = *count;
        }
        std::vector<Color> on;
        if (setting.colorOnPalette)
            on = setting.colorOnPalette->selectColor();
        if (on.size() < 2)
            return {std::nullopt, FocusColors};
        s.distractorColors.assign(on.begin() + 1, on.end());
    }

    if (mode == GameMode::Memoria) {
        if (const InputField* field = setting.memoriaField.Get()) {
            std::optional<double> show = ShowTimeOf(field->text);
            if (!show)
                return {std::nullopt, ShowTimeOutOfRange};
            s.showTime = *show;
        }
    }

    if (mode == GameMode::Duelo) {
        std::vector<Color> on;
        if (setting.colorOnPalette)
            on = setting.colorOnPalette->selectColor();
        if (on.size() < 2)
            return {std::nullopt, DuelColors};
        s.playerColors = {on[0], on[1]};
        const std::array<Ref<InputField>, 2> names{setting.jugadorAField, setting.jugadorBField};
        for (std::size_t p = 0; p < names.size(); ++p) {
            std::string name = names[p] ? Trimmed(names[p]->text) : "";
            if (!name.empty())
                s.players[p] = std::move(name);
        }
        if (s.players[0] == s.players[1])
            return {std::nullopt, DuelSameNames};
    }

    if (mode == GameMode::Manual || mode == GameMode::Colores || mode == GameMode::IrNoIr ||
        mode == GameMode::Foco || mode == GameMode::Todos || mode == GameMode::Memoria ||
        mode == GameMode::Duelo) {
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
