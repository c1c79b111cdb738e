#pragma once

#include <span>
#include <string>
#include <vector>

#include "results/ResultRow.h"

namespace Brellix {

// The reading of a sequence-memory game, round by round: how each ended, the longest sequence
// repeated whole, the rounds lost at each position of the sequence (a wrong module, a time-out or
// a false start there) and the mean time between touches (each right step's time from its
// arming, which follows the touch before).
struct MemorySummary {
    enum class Ending {
        Won,       // every step right
        Lost,      // an error at the last row's position
        Dropped,   // a module the round needed dropped
        CutShort,  // the game ended while it was under way
    };
    struct Round {
        int round = 0;
        int length = 0;
        std::vector<const ResultRow*> steps;  // in position order
        Ending ending = Ending::CutShort;
        int errorPosition = 0;  // the position of the error of a lost round; 0 otherwise
    };
    std::vector<Round> rounds;  // in round order

    // The rows must outlive the summary: its rounds point into them.
    static MemorySummary Of(std::span<const ResultRow> rows);

    // The longest sequence repeated whole; 0 without a won round.
    int Longest() const;
    // Rounds lost at each position: element p - 1 for position p, up to the longest round's.
    std::vector<int> ErrorsByPosition() const;
    // Seconds, the mean time of the right steps; -1 without one.
    double MeanInterval() const;

    // "Serie más larga repetida: 5 módulos · Tiempo medio por toque: 00:00.612 · Fallos en el
    // paso 4 (1 vez), paso 6 (2 veces)"
    std::string Text() const;
    // How a round ended, as the workbook says it.
    static std::string EndingText(const Round& round);
};

}  // namespace Brellix
