#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/GameMode.h"
#include "platform/ui/Color.h"

namespace Brellix {

class SettingModules;
struct GameSettingsReading;

// What one game takes from the settings screen, read when the game starts.
struct GameSettings {
    float timeout = 0;      // seconds a lit target waits for its touch
    float beetwenTime = 0;  // seconds between one judging and the next lighting
    bool byCount = false;   // ends after `count` sequences instead of after `duration`
    float duration = 0;     // seconds
    int count = 0;
    std::vector<Color> onColors;
    Color offColor = Color::Clear();

    // Reads the screen's current values for a game of `mode`. A game whose settings are
    // incomplete (no lighting or rest colour where the mode needs one, a count that is not a
    // whole number) gets no settings and a Spanish message instead.
    static GameSettingsReading Read(const SettingModules& setting, GameMode mode);

    static constexpr const char* NoOnColor = "Elija al menos un color de encendido";
    static constexpr const char* NoOffColor = "Elija un color de apagado";
    static constexpr const char* CountNotWhole =
        "La cantidad de encendidos debe ser un número entero";
};

struct GameSettingsReading {
    std::optional<GameSettings> settings;
    std::string error;  // why the game cannot start, as shown to the user; empty when it can
};

}  // namespace Brellix
