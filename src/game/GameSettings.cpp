#include "game/GameSettings.h"

#include "platform/text/ValueReading.h"
#include "setup/SettingModules.h"

namespace Brellix {

namespace {
float TimeOf(const Ref<InputFieldTime>& field) {
    return field ? field->time() : 0.0f;
}
}  // namespace

GameSettingsReading GameSettings::Read(const SettingModules& setting, GameMode mode) {
    GameSettings s;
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
