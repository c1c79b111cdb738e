#include "history/SquadBaselines.h"

#include <map>
#include <set>

#include "history/HistoryStore.h"
#include "history/HistoryText.h"
#include "platform/text/Plural.h"

namespace Brellix {

ErrorOr<SquadBaselines> SquadBaselines::Of(HistoryStore& store, const DrillTrend& trend,
                                           const std::string& name,
                                           std::span<const SessionDigest> sessions,
                                           const TrendOptions& options) {
    SquadBaselines squad;
    squad.mode = trend.mode;
    std::set<std::int64_t> own;
    for (const SessionDigest& d : sessions)
        own.insert(d.summary.id);
    std::map<std::string, std::vector<SessionDigest>> byAthlete;
    for (HistoryStore::DrillSession& s : TRY(store.DrillSessions(trend.mode))) {
        if (own.contains(s.record.id))
            continue;
        auto settings = SessionJson::SettingsOf(s.record.settings);
        if (settings.IsError() || !(*settings == trend.settings))
            continue;
        // A drill measured by its mean time needs no trial read; the others do.
        SessionDigest digest = trend.trendMeasure().meanTime
                                   ? SessionDigest::OfSummary(s.record, s.summary)
                                   : SessionDigest::Of(s.record, TRY(store.Trials(s.record.id)));
        digest.baselineChoice = s.baselineChoice;
        byAthlete[s.record.athlete].push_back(std::move(digest));
    }
    byAthlete[name].assign(sessions.begin(), sessions.end());
    std::vector<std::vector<double>> baselines;
    for (const auto& [athlete, theirs] : byAthlete) {
        for (const DrillTrend& t : DrillTrend::Of(theirs, options)) {
            if (t.mode != trend.mode || !(t.settings == trend.settings))
                continue;
            Athlete line;
            line.name = athlete;
            line.sessions = static_cast<int>(t.sessions.size());
            line.baseline = t.measure;
            if (const DrillTrend::Entry* e = t.LastCounted()) {
                line.last = e->digest.measure;
                line.verdict = t.Verdict(*e);
            }
            std::vector<double> values;
            for (const DrillTrend::Entry& e : t.sessions)
                if (e.role == DrillTrend::Role::Baseline)
                    values.push_back(*e.digest.measure);
            baselines.push_back(std::move(values));
            squad.athletes.push_back(std::move(line));
        }
    }
    squad.reliability = SquadReliability::Of(baselines);
    return squad;
}

std::vector<std::string> SquadBaselines::FigureLines() const {
    std::vector<std::string> lines;
    if (!TrendMeasure::Of(mode).trended)
        return lines;
    const TrendMeasure& m = TrendMeasure::Of(mode);
    if (!reliability) {
        lines.push_back(
            "Cambio mínimo importante e ICC: hacen falta dos atletas con línea base en este "
            "ejercicio y ajustes.");
        return lines;
    }
    const SquadReliability& r = *reliability;
    lines.push_back("Cambio mínimo importante (0.2 × DE entre atletas, " +
                    Plural::Count(r.athletes, "línea base", "líneas base") +
                    "): " + m.Text(r.smallestWorthwhileChange) + ".");
    if (r.icc && r.athletes >= MinIccAthletes)
        lines.push_back(
            "Fiabilidad de las líneas base, ICC(2,1) (dos vías, acuerdo absoluto, medida única): " +
            HistoryText::Decimal(r.icc->icc21, "%.2f") +
            " (IC 95 %: " + HistoryText::Decimal(r.icc->ci21.low, "%.2f") + " a " +
            HistoryText::Decimal(r.icc->ci21.high, "%.2f") + "), " +
            std::string(Icc::Band(r.icc->icc21)) + " según Koo y Li (2016).");
    else
        lines.push_back("Para el ICC hacen falta " + std::to_string(MinIccAthletes) +
                        " atletas con línea base; hay " + std::to_string(r.athletes) + ".");
    return lines;
}

std::vector<std::string> SquadBaselines::AthleteLines() const {
    std::vector<std::string> lines;
    const TrendMeasure& m = TrendMeasure::Of(mode);
    for (const Athlete& a : athletes) {
        std::string line = a.name + ": " + Plural::Count(a.sessions, "sesión", "sesiones");
        if (a.last)
            line += ", última " + m.Text(*a.last);
        if (a.baseline)
            line += ", línea base " + m.Text(a.baseline->mean) + " ± " + m.Text(a.baseline->mdc95);
        if (!a.verdict.empty())
            line += " · " + a.verdict;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace Brellix
