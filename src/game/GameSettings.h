#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/TouchJudge.h"
#include "platform/geometry/Color.h"
#include "records/GameMode.h"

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
    // Go/no-go: the first and the second chosen lighting colour, and the share of no-go lightings.
    Color goColor = Color::Clear();
    Color noGoColor = Color::Clear();
    int noGoPercent = DefaultNoGoPercent;
    static constexpr int DefaultNoGoPercent = 30, MinNoGoPercent = 10, MaxNoGoPercent = 50;
    // Focus: the athlete's colour is the first chosen lighting colour, the distractors' the others;
    // how many modules light as distractors (at most the modules but one).
    std::vector<Color> distractorColors;
    int distractors = 1;
    // Memory: seconds each module of the sequence stays lit in the show.
    double showTime = DefaultShowTime;
    static constexpr double DefaultShowTime = 0.6, MinShowTime = 0.2, MaxShowTime = 3.0;
    // Duel: each player's colour (the first and the second chosen lighting colour) and name.
    std::array<Color, 2> playerColors{Color::Clear(), Color::Clear()};
    std::array<std::string, 2> players{DefaultPlayers[0], DefaultPlayers[1]};
    static constexpr std::array<const char*, 2> DefaultPlayers{"Jugador A", "Jugador B"};

    // Reads the screen's current values for a game of `mode`. A game whose settings are
    // incomplete or impossible (no lighting or rest colour where the mode needs one, minutes
    // or seconds out of range, a time or count that is not above zero) gets no settings and
    // one Spanish line per problem instead.
    static GameSettingsReading Read(const SettingModules& setting, GameMode mode);

    // The problems of the times and the count of a game of `mode`, one Spanish line each; none
    // when a game can run on them. The settings screen and `brellix play` share these.
    std::vector<std::string> Problems(GameMode mode) const;

    // The most a time field holds: 99 minutes 59 seconds; and the count field.
    static constexpr int MaxSeconds = 99 * 60 + 59;
    static constexpr int MaxCount = 9999;

    static constexpr const char* NoOnColor = "Elija al menos un color de encendido";
    static constexpr const char* NoOffColor = "Elija un color de apagado";
    static constexpr const char* CountNotWhole =
        "La cantidad de encendidos debe ser un número entero";
    static constexpr const char* TimeoutNotPositive = "El tiempo de espera debe ser mayor que cero";
    static constexpr const char* DurationNotPositive = "La duración debe ser mayor que cero";
    static constexpr const char* CountNotPositive =
        "La cantidad de encendidos debe ser mayor que cero";
    static constexpr const char* AnticipationOutOfRange =
        "La anticipación debe estar entre 50 y 200 ms (0: sin control)";
    static constexpr const char* NoGoColors =
        "Ir / No ir: elija dos colores de encendido (el primero es ir, el segundo no ir)";
    static constexpr const char* FocusColors =
        "Foco: elija dos o más colores de encendido (el primero es el del deportista)";
    static constexpr const char* DistractorsNotWhole =
        "Foco: los distractores deben ser un número entero desde 1";
    static constexpr const char* ShowTimeOutOfRange =
        "Memoria: cada luz debe durar entre 200 y 3000 ms";
    static constexpr const char* DuelColors =
        "Duelo: elija dos colores de encendido (el primero es del jugador A, el segundo del B)";
    static constexpr const char* DuelSameNames =
        "Duelo: los dos jugadores necesitan nombres distintos";
    static constexpr const char* NoGoShareOutOfRange =
        "La parte de no ir debe estar entre 10 y 50 %";
    // The no-go share of a settings text in percent: empty is the default; 10 to 50 are kept.
    static std::optional<int> NoGoPercentOf(std::string_view percent);
    // The show time of a settings text in milliseconds, in seconds: empty is the default; 200 to
    // 3000 are kept; anything else has none.
    static std::optional<double> ShowTimeOf(std::string_view millis);
    // The threshold of a settings text in milliseconds: empty is the default, 0 turns the check
    // off, 50 to 200 are kept; anything else has none.
    static std::optional<double> AnticipationOf(std::string_view millis);
};

struct GameSettingsReading {
    std::optional<GameSettings> settings;
    std::string error;  // why the game cannot start, as shown to the user; empty when it can
};

}  // namespace Brellix
