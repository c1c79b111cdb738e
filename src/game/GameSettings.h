#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameMode.h"
#include "game/TouchJudge.h"
#include "platform/ui/Color.h"

namespace Brellix {

class SettingModules;
struct GameSettingsReading;

// What one game takes from the settings screen, read when the game starts.
struct GameSettings {
    double timeout = 0;      // seconds a lit target waits for its touch
    double beetwenTime = 0;  // seconds between one judging and the next lighting
    bool byCount = false;    // ends after `count` sequences instead of after `duration`
    double duration = 0;     // seconds
    int count = 0;
    std::vector<Color> onColors;
    Color offColor = Color::Clear();
    // A touch on the target faster than this (seconds) is an anticipation; 0: no such check.
    double anticipation = TouchJudge::DefaultAnticipation;

    // Reads the screen's current values for a game of `mode`. A game whose settings are
    // incomplete (no lighting or rest colour where the mode needs one, a count that is not a
    // whole number) gets no settings and a Spanish message instead.
    static GameSettingsReading Read(const SettingModules& setting, GameMode mode);

    static constexpr const char* NoOnColor = "Elija al menos un color de encendido";
    static constexpr const char* NoOffColor = "Elija un color de apagado";
    static constexpr const char* CountNotWhole =
        "La cantidad de encendidos debe ser un número entero";
    static constexpr const char* AnticipationOutOfRange =
        "La anticipación debe estar entre 50 y 200 ms (0: sin control)";
    // The threshold of a settings text in milliseconds: empty is the default, 0 turns the check
    // off, 50 to 200 are kept; anything else has none.
    static std::optional<double> AnticipationOf(std::string_view millis);
};

struct GameSettingsReading {
    std::optional<GameSettings> settings;
    std::string error;  // why the game cannot start, as shown to the user; empty when it can
};

}  // namespace Brellix
