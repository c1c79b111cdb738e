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

    if (mode == GameMode::Manual || mode == GameMode::Colores) {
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
