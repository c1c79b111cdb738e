#include "game/GameSettings.h"

#include "platform/text/ValueReading.h"
#include "setup/SettingModules.h"

namespace Brellix {

namespace {
double TimeOf(const Ref<InputFieldTime>& field) {
    return field ? static_cast<double>(field->time()) : 0.0;
}
}  // namespace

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

GameSettingsReading GameSettings::Read(const SettingModules& setting, GameMode mode) {
    GameSettings s;
    if (const InputField* field = setting.anticipacionField.Get()) {
        std::optional<double> threshold = AnticipationOf(field->text);
        if (!threshold)
            return {std::nullopt, AnticipationOutOfRange};
        s.anticipation = *threshold;
    }
    s.timeout = TimeOf(setting.timeoutField);
    s.duration = TimeOf(setting.durationField);

    // Manual games always end by time and wait for no between-time.
    if (mode != GameMode::Manual) {
        s.beetwenTime = TimeOf(setting.beetwenTimeField);
        s.byCount = setting.indexModoFinalizacion() != 0;
        if (s.byCount) {
            std::optional<int> count =
                setting.cantEncendidoField
                    ? ValueReading::Int32Nearest(setting.cantEncendidoField->text)
                    : std::nullopt;
            if (!count)
                return {std::nullopt, CountNotWhole};
            s.count = *count;
        }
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

    if (mode == GameMode::Manual || mode == GameMode::Colores || mode == GameMode::IrNoIr ||
        mode == GameMode::Foco || mode == GameMode::Todos) {
        if (setting.colorOnPalette)
            s.onColors = setting.colorOnPalette->selectColor();
        if (s.onColors.empty())
            return {std::nullopt, NoOnColor};
        std::vector<Color> off;
        if (setting.colorOffPalette)
            off = setting.colorOffPalette->selectColor();
        if (off.empty())
            return {std::nullopt, NoOffColor};
        s.offColor = off.front();
    }
    return {s, ""};
}

}  // namespace Brellix
