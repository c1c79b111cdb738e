#include "history/SessionDigest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "history/SessionStatistics.h"
#include "platform/text/Plural.h"
#include "records/DrillFacts.h"
#include "results/AllOutSummary.h"
#include "results/DuelSummary.h"
#include "results/GoNoGoSummary.h"
#include "results/MemorySummary.h"

#include "history/HistoryText.h"

namespace Brellix {

namespace {

constexpr TrendMeasure MeanTime{"Tiempo medio", "ms", true, true, true};
constexpr TrendMeasure Sensitivity{"d′", "", false};
constexpr TrendMeasure ClearTime{"Tiempo medio por serie", "ms", true};
constexpr TrendMeasure Span{"Secuencia más larga", "", false};
constexpr TrendMeasure DuelTime{"Tiempo medio del atleta", "ms", true, false};

constexpr std::array<GameMode, 9> Listed{GameMode::Manual,  GameMode::Colores, GameMode::Letras,
                                         GameMode::Numeros, GameMode::IrNoIr,  GameMode::Todos,
                                         GameMode::Foco,    GameMode::Memoria, GameMode::Duelo};

std::string Interruption(const SessionRecord& session, const SessionJson::Settings& settings,
                         int trials) {
    if (session.interrupted())
        return "interrumpida: el programa se cerró antes del final";
    if (settings.byCount && settings.count > 0 && trials < settings.count)
        return "terminada antes de tiempo: " + std::to_string(trials) + " de " +
               Plural::Count(settings.count, "encendido", "encendidos");
    // A game played by time ends at its duration; half a second less is a game stopped early.
    if (!settings.byCount && settings.durationS > 0 && session.totalSeconds >= 0 &&
        session.totalSeconds < settings.durationS - 0.5)
        return "terminada antes de tiempo: " + HistoryText::Decimal(session.totalSeconds, "%.0f") +
               " de " + HistoryText::Decimal(settings.durationS, "%.0f") + " s";
    return {};
}

}  // namespace

const TrendMeasure& TrendMeasure::Of(GameMode mode) {
    const DrillFacts drill = DrillCatalog::Of(mode);
    if (drill.summary == DrillSummary::GoNoGo)
        return Sensitivity;
    switch (drill.measure) {
        case DrillMeasure::SetTime:
            return ClearTime;
        case DrillMeasure::Span:
            return Span;
        case DrillMeasure::None:
            return DuelTime;
        case DrillMeasure::ReactionTime:
            break;
    }
    return MeanTime;
}

std::vector<GameMode> TrendMeasure::Drills() {
    std::vector<GameMode> drills;
    for (const DrillFacts& drill : DrillCatalog::All())
        drills.push_back(drill.mode);
    return drills;
}

std::string TrendMeasure::Text(double value) const {
    if (unit == "ms")
        return HistoryText::Decimal(value, "%.0f") + " ms";
    if (this == &Span)  // a span is whole; a baseline's mean or spread of spans is not
        return HistoryText::Decimal(value, value == std::round(value) ? "%.0f" : "%.1f");
    return HistoryText::Decimal(value, "%.2f");
}

SessionDigest SessionDigest::Of(const SessionRecord& session, std::span<const TrialRecord> trials) {
    SessionDigest d;
    d.summary = SessionStatistics::Summary(session, trials);
    auto settings = SessionJson::SettingsOf(session.settings);
    if (!settings.IsError())
        d.settings = settings.ReleaseValue();
    d.interruption = Interruption(session, d.settings, d.summary.trials);
    d.medianMs = SessionStatistics::MedianOf(trials);
    if (auto sides = SessionStatistics::AsymmetryOf(trials, session.layout))
        d.sideDifferenceMs = sides->differenceMs;
    d.modules = SessionStatistics::PerModule(trials);

    std::vector<ResultRow> rows;
    rows.reserve(trials.size());
    for (const TrialRecord& t : trials)
        rows.emplace_back(t.AsSecuencia());

    switch (DrillCatalog::Of(session.mode).summary) {
        case DrillSummary::GoNoGo: {
            const GoNoGoSummary g = GoNoGoSummary::Of(rows);
            d.noDPrime = std::string(g.NoDPrime());
            if (d.noDPrime.empty()) {
                d.dPrime = g.DPrime();
                d.criterion = g.Criterion();
                d.measure = d.dPrime;
            }
            break;
        }
        case DrillSummary::AllOut: {
            const AllOutSummary a = AllOutSummary::Of(rows);
            d.sets = static_cast<int>(a.sets.size());
            d.cleared = static_cast<int>(std::count_if(a.sets.begin(), a.sets.end(),
                                                       [](const auto& s) { return s.Cleared(); }));
            if (a.BestClearTime() >= 0) {
                d.bestClearMs = a.BestClearTime() * 1000;
                d.meanClearMs = a.MeanClearTime() * 1000;
                d.measure = d.meanClearMs;
            }
            break;
        }
        case DrillSummary::Memory: {
            const MemorySummary m = MemorySummary::Of(rows);
            d.rounds = static_cast<int>(m.rounds.size());
            d.span = m.Longest();
            if (d.rounds > 0)
                d.measure = d.span;
            break;
        }
        case DrillSummary::Duel: {
            const std::array<std::string, 2> names = SessionJson::Players(session.settings);
            const DuelSummary duel = DuelSummary::Of(rows, names);
            for (std::size_t p = 0; p < 2; ++p) {
                const DuelSummary::Player& from = duel.players[p];
                d.players[p] = {from.name, from.hits, from.misses, from.errors,
                                from.meanTicks ? static_cast<double>(*from.meanTicks) / 1e4 : -1};
            }
            d.winner = duel.winner;
            // The athlete is the player of their name; the first one otherwise.
            const std::size_t own = names[1] == session.athlete && names[0] != session.athlete;
            if (d.players[own].meanMs >= 0)
                d.measure = d.players[own].meanMs;
            break;
        }
        case DrillSummary::None:
            if (d.summary.meanMs >= 0)
                d.measure = d.summary.meanMs;
            break;
    }
    return d;
}

SessionDigest SessionDigest::OfSummary(const SessionRecord& session,
                                       const SessionSummary& summary) {
    SessionDigest d;
    d.summary = summary;
    auto settings = SessionJson::SettingsOf(session.settings);
    if (!settings.IsError())
        d.settings = settings.ReleaseValue();
    d.interruption = Interruption(session, d.settings, d.summary.trials);
    if (d.summary.meanMs >= 0)
        d.measure = d.summary.meanMs;
    return d;
}

std::string SessionDigest::Text() const {
    std::string text;
    auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    const DrillSummary kind = DrillCatalog::Of(summary.mode).summary;
    switch (kind) {
        case DrillSummary::GoNoGo:
            if (dPrime)
                add("d′ " + HistoryText::Decimal(*dPrime, "%.2f") + ", c " +
                    HistoryText::Decimal(*criterion, "%.2f"));
            else
                add("sin d′: " + noDPrime);
            break;
        case DrillSummary::AllOut:
            add(std::to_string(cleared) + " de " + std::to_string(sets) + " series completas");
            if (bestClearMs >= 0)
                add("mejor " + HistoryText::Decimal(bestClearMs, "%.0f") + " ms, media " +
                    HistoryText::Decimal(meanClearMs, "%.0f") + " ms");
            break;
        case DrillSummary::Memory:
            add("secuencia más larga " + std::to_string(span) + " en " + std::to_string(rounds) +
                (rounds == 1 ? " ronda" : " rondas"));
            break;
        case DrillSummary::Duel:
            for (const Player& p : players)
                add(p.name + " " + std::to_string(p.hits) +
                    (p.hits == 1 ? " acierto" : " aciertos") +
                    (p.meanMs >= 0 ? " (" + HistoryText::Decimal(p.meanMs, "%.0f") + " ms)" : ""));
            add(winner == 0 ? "empate"
                            : "gana " + players[static_cast<std::size_t>(winner - 1)].name);
            break;
        case DrillSummary::None:
            break;
    }
    if (kind != DrillSummary::Duel && kind != DrillSummary::AllOut && summary.meanMs >= 0)
        add("media " + HistoryText::Decimal(summary.meanMs, "%.0f") + " ms (mediana " +
            HistoryText::Decimal(medianMs, "%.0f") + " ms)");
    if (summary.accuracy >= 0)
        add("acierto " + HistoryText::Decimal(summary.accuracy * 100, "%.0f") + " %");
    return text;
}

}  // namespace Brellix
