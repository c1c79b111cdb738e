#include "history/DrillTrend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "history/Distributions.h"
#include "history/HistoryNames.h"
#include "history/HistoryText.h"
#include "platform/text/Plural.h"

namespace Brellix {

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The mean and its 95 % interval (Student's t on n - 1 degrees of freedom); n ≥ 2.
void MeanInterval(const std::vector<double>& values, double& mean, double& low, double& high) {
    const double n = static_cast<double>(values.size());
    double sum = 0;
    for (double v : values)
        sum += v;
    mean = sum / n;
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    const double se = std::sqrt(squares / (n - 1)) / std::sqrt(n);
    const double t = Distributions::StudentTQuantile(0.975, n - 1);
    low = mean - t * se;
    high = mean + t * se;
}

std::string SignedMs(double value) {
    return HistoryText::Decimal(value, "%+.0f") + " ms";
}

}  // namespace

int DrillTrend::Missing() const {
    return std::max(0, baselineSize - baselineCount);
}

std::string DrillTrend::BaselineText() const {
    if (!trendMeasure().trended)
        return "Un duelo enfrenta a dos atletas: no tiene línea base de uno";
    const std::string name = chosen ? "Línea base elegida" : "Línea base propuesta";
    if (!measure) {
        if (chosen)
            return name +
                   " en construcción: " + Plural::Count(Missing(), "sesión más", "sesiones más") +
                   " para saber qué cambio es real";
        return "Línea base en construcción: " +
               Plural::Count(Missing(), "sesión completa más", "sesiones completas más") +
               " para saber qué cambio es real";
    }
    const TrendMeasure& m = trendMeasure();
    std::string text = name + " (" + Plural::Count(measure->sessions, "sesión", "sesiones") +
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
        case Role::Outside:
            return measure ? "fuera de la línea base elegida"
                           : "sin juzgar: a la línea base elegida le " +
                                 std::string(Plural::Word(Missing(), "falta ", "faltan ")) +
                                 Plural::Count(Missing(), "sesión", "sesiones");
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

const DrillTrend::Entry* DrillTrend::LastCounted() const {
    for (auto e = sessions.rbegin(); e != sessions.rend(); ++e)
        if (e->Measured())
            return &*e;
    return nullptr;
}

std::vector<std::int64_t> DrillTrend::SessionIds() const {
    std::vector<std::int64_t> ids;
    for (const Entry& e : sessions)
        ids.push_back(e.digest.summary.id);
    return ids;
}

std::vector<std::int64_t> DrillTrend::BaselineIds() const {
    std::vector<std::int64_t> ids;
    for (const Entry& e : sessions)
        if (e.role == Role::Baseline)
            ids.push_back(e.digest.summary.id);
    return ids;
}

std::vector<std::int64_t> DrillTrend::BaselineWith(std::int64_t session, bool in) const {
    std::vector<std::int64_t> ids;
    for (const Entry& e : sessions) {
        const std::int64_t id = e.digest.summary.id;
        if (id == session ? in && CanJoinBaseline(e) : e.role == Role::Baseline)
            ids.push_back(id);
    }
    return ids;
}

bool DrillTrend::CanJoinBaseline(const Entry& entry) const {
    return trendMeasure().trended && entry.digest.measure.has_value();
}

std::vector<DrillTrend::ModuleTrend> DrillTrend::Modules() const {
    std::map<int, std::vector<double>> means;
    std::map<int, int> touches;
    for (const Entry& e : sessions) {
        if (!e.Counted())
            continue;
        for (const SessionStatistics::Module& m : e.digest.modules) {
            means[m.module];  // a module lit but never touched right is listed too
            if (m.meanMs < 0)
                continue;
            means[m.module].push_back(m.meanMs);
            touches[m.module] += m.touches;
        }
    }
    std::vector<ModuleTrend> out;
    for (const auto& [module, values] : means) {
        ModuleTrend t;
        t.module = module;
        t.sessions = static_cast<int>(values.size());
        t.touches = touches[module];
        if (!values.empty()) {
            double sum = 0;
            for (double v : values)
                sum += v;
            t.meanMs = sum / static_cast<double>(values.size());
            t.medianMs = Median(values);
        }
        out.push_back(t);
    }
    return out;
}

std::optional<DrillTrend::SideTrend> DrillTrend::Sides() const {
    std::vector<double> gaps;
    for (const Entry& e : sessions)
        if (e.Counted() && e.digest.sideDifferenceMs)
            gaps.push_back(*e.digest.sideDifferenceMs);
    if (gaps.empty())
        return std::nullopt;
    SideTrend sides;
    sides.sessions = static_cast<int>(gaps.size());
    for (double g : gaps)
        sides.leftSlower += g > 0;
    if (gaps.size() == 1)
        sides.meanMs = sides.lowMs = sides.highMs = gaps.front();
    else
        MeanInterval(gaps, sides.meanMs, sides.lowMs, sides.highMs);
    return sides;
}

std::vector<std::string> DrillTrend::ModuleLines() const {
    std::vector<std::string> lines;
    for (const ModuleTrend& m : Modules()) {
        std::string line = "Módulo " + std::to_string(m.module) + ": ";
        if (m.sessions < MinTrendSessions)
            line += "sin datos suficientes (" + Plural::Count(m.sessions, "sesión", "sesiones") +
                    " con toques correctos; hacen falta " + std::to_string(MinTrendSessions) + ")";
        else
            line += "media " + HistoryText::Decimal(m.meanMs, "%.0f") + " ms, mediana " +
                    HistoryText::Decimal(m.medianMs, "%.0f") + " ms en " +
                    Plural::Count(m.sessions, "sesión", "sesiones") + " (" +
                    Plural::Count(m.touches, "toque", "toques") + ")";
        lines.push_back(line);
    }
    return lines;
}

std::string DrillTrend::SidesText() const {
    const auto sides = Sides();
    const int have = sides ? sides->sessions : 0;
    if (have < MinTrendSessions)
        return "Izquierda menos derecha: sin datos suficientes (" +
               Plural::Count(have, "sesión", "sesiones") +
               " con un toque correcto a cada lado; hacen falta " +
               std::to_string(MinTrendSessions) + ")";
    std::string text = "Izquierda menos derecha en " +
                       Plural::Count(sides->sessions, "sesión", "sesiones") + ": media " +
                       SignedMs(sides->meanMs) +
                       " (IC 95 %: " + HistoryText::Decimal(sides->lowMs, "%+.0f") + " a " +
                       SignedMs(sides->highMs) + "), más lento a la izquierda en " +
                       std::to_string(sides->leftSlower) + " de " + std::to_string(sides->sessions);
    return text +
           (sides->Clear() ? ": una diferencia clara" : ": sin diferencia clara entre lados");
}

std::string DrillTrend::Label(std::span<const DrillTrend> trends, std::size_t index) {
    const GameMode mode = trends[index].mode;
    const auto sameDrill = [mode](const DrillTrend& t) { return t.mode == mode; };
    std::string label(HistoryNames::Title(mode));
    if (std::count_if(trends.begin(), trends.end(), sameDrill) > 1) {
        const auto number = std::count_if(
            trends.begin(), trends.begin() + static_cast<std::ptrdiff_t>(index) + 1, sameDrill);
        label.append(" ").append(std::to_string(number));
    }
    return label;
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
        const bool trended = trend.trendMeasure().trended;
        trend.chosen = trended && std::any_of(trend.sessions.begin(), trend.sessions.end(),
                                              [](const Entry& e) {
                                                  return e.digest.baselineChoice.has_value();
                                              });
        // A whole measurement of the drill, or one the coach counts anyway.
        auto usable = [&](const SessionDigest& s) {
            return trended && s.measure && (s.whole() || options.includeInterrupted);
        };
        std::vector<double> values, accuracies;
        auto join = [&](Entry& entry) {
            entry.role = Role::Baseline;
            ++trend.baselineCount;
            values.push_back(*entry.digest.measure);
            accuracies.push_back(std::max(0.0, entry.digest.summary.accuracy));
        };
        if (trend.chosen) {
            // The coach's sessions, whole or not; the sessions after the last one are judged.
            std::size_t end = 0;
            for (std::size_t i = 0; i < trend.sessions.size(); ++i) {
                Entry& entry = trend.sessions[i];
                if (entry.digest.baselineChoice.value_or(false) && entry.digest.measure) {
                    join(entry);
                    end = i + 1;
                }
            }
            trend.baselineSize = std::max(trend.baselineCount, Reliability::MinSessions);
            trend.measure = Reliability::OfBaseline(values);
            trend.accuracy = Reliability::OfBaseline(accuracies);
            for (std::size_t i = 0; i < trend.sessions.size(); ++i) {
                Entry& entry = trend.sessions[i];
                if (entry.role == Role::Baseline || !usable(entry.digest))
                    continue;
                if (!trend.measure || i < end) {
                    entry.role = Role::Outside;
                    continue;
                }
                entry.role = Role::Judged;
                entry.change = trend.measure->Judge(*entry.digest.measure);
            }
            continue;
        }
        trend.baselineSize = size;
        for (Entry& entry : trend.sessions) {
            if (!usable(entry.digest))
                continue;
            if (trend.baselineCount < size) {
                join(entry);
                if (trend.baselineCount == size) {
                    trend.measure = Reliability::OfBaseline(values);
                    trend.accuracy = Reliability::OfBaseline(accuracies);
                }
                continue;
            }
            entry.role = Role::Judged;
            entry.change = trend.measure->Judge(*entry.digest.measure);
        }
    }
    return trends;
}

}  // namespace Brellix
