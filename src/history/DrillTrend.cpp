#include "history/DrillTrend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "history/HistoryText.h"

namespace Brellix {

namespace {

std::string Count(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int DrillTrend::Missing() const {
    return std::max(0, baselineSize - baselineCount);
}

std::string DrillTrend::BaselineText() const {
    if (!trendMeasure().trended)
        return "Un duelo enfrenta a dos atletas: no tiene línea base de uno";
    if (!measure)
        return "Línea base en construcción: " +
               Count(Missing(), "sesión completa más", "sesiones completas más") +
               " para saber qué cambio es real";
    const TrendMeasure& m = trendMeasure();
    std::string text = "Línea base (" + Count(measure->sessions, "sesión", "sesiones") +
                       "): media " + m.Text(measure->mean) + ", error típico " +
                       m.Text(measure->typicalError);
    if (m.unit == "ms")
        text += " (CV " + HistoryText::Decimal(measure->cvPercent, "%.1f") + " %)";
    return text + ", cambio mínimo real (MDC95) " + m.Text(measure->mdc95);
}

std::string DrillTrend::Verdict(const Entry& entry) const {
    switch (entry.role) {
        case Role::Baseline:
            return "línea base";
        case Role::Left:
            if (!entry.digest.whole())
                return entry.digest.interruption;
            if (!trendMeasure().trended) {
                // A duel: its score and who won.
                const auto& p = entry.digest.players;
                const std::string score =
                    std::to_string(p[0].hits) + " a " + std::to_string(p[1].hits);
                return entry.digest.winner == 0
                           ? score + ", empate"
                           : score + ", gana " +
                                 p[static_cast<std::size_t>(entry.digest.winner - 1)].name;
            }
            return "sin " + std::string(trendMeasure().name);
        case Role::Judged:
            break;
    }
    const TrendMeasure& m = trendMeasure();
    const double difference = *entry.digest.measure - measure->mean;
    const std::string amount = m.Text(std::fabs(difference));
    const bool lower = difference < 0;
    const std::string direction =
        m.unit == "ms" ? (lower ? " más rápido" : " más lento") : (lower ? " menos" : " más");
    if (!entry.RealChange())
        return "Sin cambio real: " + amount + direction + " que su línea base, dentro de " +
               m.Text(measure->mdc95);
    const bool better = lower == m.lowerIsBetter;
    return std::string(better ? "Mejora real: " : "Empeora de verdad: ") + amount + direction +
           " que su línea base";
}

std::vector<DrillTrend> DrillTrend::Of(std::span<const SessionDigest> sessions,
                                       const TrendOptions& options) {
    std::vector<DrillTrend> trends;
    for (GameMode mode : TrendMeasure::Drills()) {
        const std::size_t first = trends.size();
        for (const SessionDigest& s : sessions) {
            if (s.summary.mode != mode)
                continue;
            auto group =
                std::find_if(trends.begin() + static_cast<std::ptrdiff_t>(first), trends.end(),
                             [&](const DrillTrend& t) { return t.settings == s.settings; });
            if (group == trends.end()) {
                trends.push_back({});
                trends.back().mode = mode;
                trends.back().settings = s.settings;
                group = trends.end() - 1;
            }
            group->sessions.push_back({s});
        }
    }
    const int size = std::max(options.baselineSessions, Reliability::MinSessions);
    for (DrillTrend& trend : trends) {
        trend.baselineSize = size;
        std::vector<double> values, accuracies;
        for (Entry& entry : trend.sessions) {
            const SessionDigest& s = entry.digest;
            if ((!s.whole() && !options.includeInterrupted) || !s.measure ||
                !trend.trendMeasure().trended)
                continue;
            if (trend.baselineCount < size) {
                entry.role = Role::Baseline;
                ++trend.baselineCount;
                values.push_back(*s.measure);
                accuracies.push_back(std::max(0.0, s.summary.accuracy));
                if (trend.baselineCount == size) {
                    trend.measure = Reliability::OfBaseline(values);
                    trend.accuracy = Reliability::OfBaseline(accuracies);
                }
                continue;
            }
            entry.role = Role::Judged;
            entry.change = trend.measure->Judge(*s.measure);
        }
    }
    return trends;
}

}  // namespace Brellix
