#include "history/TrialCheck.h"

#include <array>
#include <cmath>
#include <utility>

#include "history/HistoryText.h"

namespace Brellix {

namespace {

std::string Millis(double ms) {
    return HistoryText::Decimal(ms, "%.0f") + " ms";
}

}  // namespace

std::optional<TrialCheck::Problem> TrialCheck::Of(const TrialRecord& t, double timeoutS) {
    // Unknown durations are negative; a known one is finite and shorter than a day.
    const std::array<std::pair<std::string_view, double>, 5> durations{{
        {"time_ms", t.timeMs},
        {"frame_time_ms", t.frameTimeMs},
        {"hub_time_ms", t.hubTimeMs},
        {"rtt_ms", t.rttMs},
        {"uncertainty_ms", t.uncertaintyMs},
    }};
    for (auto [column, ms] : durations)
        if (!std::isfinite(ms) || ms > MaxSeconds * 1000)
            return Problem{column, "no es una duración posible"};
    if (!std::isfinite(t.elapsedSeconds) || t.elapsedSeconds < 0 || t.elapsedSeconds > MaxSeconds)
        return Problem{"elapsed_s", "no es un momento posible de la sesión"};
    if (!std::isfinite(t.tileX) || !std::isfinite(t.tileY))
        return Problem{std::isfinite(t.tileX) ? "tile_y" : "tile_x", "no es una posición"};
    if (!t.correct())
        return std::nullopt;
    if (t.timeMs < 0)
        return Problem{"time_ms", "un toque correcto sin tiempo"};
    // A touch judged correct came before its time-out by the hub's clock; the clock that timed
    // it may be off by its uncertainty.
    const double limit = timeoutS * 1000 + std::max(0.0, t.uncertaintyMs);
    if (timeoutS > 0 && t.timeMs > limit)
        return Problem{"time_ms", "un toque correcto de " + Millis(t.timeMs) +
                                      " supera el tiempo de espera (" + Millis(timeoutS * 1000) +
                                      ")"};
    return std::nullopt;
}

}  // namespace Brellix
