#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/SessionJson.h"
#include "history/SessionRecord.h"
#include "history/SessionStatistics.h"
#include "history/TrialRecord.h"

namespace Brellix {

// What a drill's trend follows, from the drill's facts (records/DrillFacts.h): the single-target
// drills by the mean reaction time of their correct touches, Ir / No ir by d′ (with criterion c),
// Todos by the mean time to clear a set (and the best), Memoria by the longest sequence repeated
// whole, Duelo by each player's hits and mean time.
struct TrendMeasure {
    std::string_view name;  // "Tiempo medio"
    std::string_view unit;  // "ms", or empty
    bool lowerIsBetter = true;
    // Whether one athlete's sessions build a baseline on it: a duel's figures are two athletes'.
    bool trended = true;
    // Whether it is the session's mean time, which the store's counts give without the trials.
    bool meanTime = false;

    static const TrendMeasure& Of(GameMode mode);
    // The drills in the order the history lists them.
    static std::vector<GameMode> Drills();
    // "412 ms", "1,86"
    std::string Text(double value) const;
};

// One session read as its drill measures it: its counts, its measure and the figures beside it,
// and whether it is a whole measurement (an interrupted session is not).
struct SessionDigest {
    struct Player {
        std::string name;
        int hits = 0, misses = 0, errors = 0;
        double meanMs = -1;
    };

    SessionSummary summary;
    SessionJson::Settings settings;
    double medianMs = -1;  // of the correct touches, -1 without any
    // Left minus right (ms) on the session's board, when it had a correct touch on each side.
    std::optional<double> sideDifferenceMs;
    // Why the session is not a whole measurement; empty when it is.
    std::string interruption;
    // Ir / No ir.
    std::optional<double> dPrime, criterion;
    std::string noDPrime;  // why there is no d′
    // Todos.
    int sets = 0, cleared = 0;
    double bestClearMs = -1, meanClearMs = -1;
    // Memoria.
    int span = 0;
    int rounds = 0;
    // Duelo.
    std::array<Player, 2> players;
    int winner = 0;
    // The value the drill's trend follows; none when the session has none.
    std::optional<double> measure;
    // Each target module's counts and mean time (none when read from the store's counts alone).
    std::vector<SessionStatistics::Module> modules;
    // Whether the coach placed the session in (true) or out of (false) the baseline of its trend;
    // none while the trend has the baseline the program proposes.
    std::optional<bool> baselineChoice;

    bool whole() const { return interruption.empty(); }

    static SessionDigest Of(const SessionRecord& session, std::span<const TrialRecord> trials);
    // From the store's counts and mean alone, for a drill measured by its mean time (no median;
    // the other drills need their trials).
    static SessionDigest OfSummary(const SessionRecord& session, const SessionSummary& summary);
    // The figures of the session in a line: "412 ms (mediana 405 ms), acierto 95 %".
    std::string Text() const;
};

}  // namespace Brellix
