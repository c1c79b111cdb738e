#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "results/ResultRow.h"

namespace Brellix {

// The reading of a duel, player by player: hits, misses (a light of theirs that timed out),
// errors (false starts on a light of theirs), lights lost with their module, the mean reaction
// time of the hits, and the winner. More hits wins; with as many hits, the faster mean (to the
// millisecond the results show) wins; otherwise it is a tie.
struct DuelSummary {
    struct Player {
        std::string name;
        int hits = 0;
        int misses = 0;
        int errors = 0;
        int dropped = 0;
        // The mean reaction time of the hits in 100-ns ticks, as the results' average is taken.
        std::optional<std::int64_t> meanTicks;
    };
    std::array<Player, 2> players;
    int winner = 0;  // 1 or 2; 0 for a tie

    // `names` by player number - 1.
    static DuelSummary Of(std::span<const ResultRow> rows, const std::array<std::string, 2>& names);

    // "Gana Ana" or "Empate".
    std::string Verdict() const;
    // One line per player, then the verdict:
    // "Ana: 6 aciertos · 1 omisión · 0 errores · 00:00.412".
    std::string Text() const;
};

}  // namespace Brellix
