#pragma once

#include <span>
#include <string>

#include "results/ResultRow.h"

namespace Brellix {

// How a game's sequences ended, counted: what a coach reads first. A dropout (the module went
// away, or never showed its light) and a lighting replaced by the coach are counted apart:
// neither is the athlete's.
struct ResultCounts {
    int correct = 0;
    int timeouts = 0;
    int wrongTouches = 0;
    int anticipations = 0;
    int dropouts = 0;
    int replaced = 0;
    // Go/no-go's own endings.
    int withheld = 0;
    int commissions = 0;

    static ResultCounts Of(std::span<const ResultRow> rows);
    // "Correctos 7 · Tiempo fuera 2 · Toque equivocado 1 · Anticipaciones 0 · Desconexiones 0",
    // with the go/no-go and manual endings only where the game had them.
    std::string Text() const;
};

}  // namespace Brellix
