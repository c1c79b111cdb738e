#include "report/AthleteReport.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "history/AthleteHistory.h"
#include "history/HistoryNames.h"
#include "history/HistoryStore.h"
#include "history/Timestamp.h"

#include "history/HistoryText.h"

namespace Brellix {

namespace {

// The last session of a trend that the baseline built or judged.
const DrillTrend::Entry* LastCounted(const DrillTrend& trend) {
    for (auto e = trend.sessions.rbegin(); e != trend.sessions.rend(); ++e)
        if (e->role != DrillTrend::Role::Left)
            return &*e;
    return nullptr;
}

std::string TrendTitle(const DrillTrend& t) {
    return std::string(HistoryNames::Title(t.mode)) + " (" + t.settings.Text() + ")";
}

// Every athlete's sessions of `mode`, counted and averaged in one query (the tables are an open
// format: docs/history.md), oldest first. The sessions carry what their digest needs, not their
// layout.
ErrorOr<std::vector<std::pair<SessionRecord, SessionSummary>>> SessionsOf(HistoryStore& store,
                                                                          GameMode mode) {
    const SqlValue key{std::string(HistoryNames::Of(mode))};
    const SqlRows rows = TRY(store.database().Query(
        "SELECT s.id, a.name, s.settings, s.started_at, s.ended_at, s.total_seconds, "
        "count(t.sequence), "
        "sum(CASE WHEN t.status IN ('correcto', 'no_ir_respetado') THEN 1 ELSE 0 END), "
        "sum(CASE WHEN t.status IN ('desconectado', 'reemplazado') THEN 0 WHEN t.status IS NULL "
        "THEN 0 ELSE 1 END), "
        "avg(CASE WHEN t.status = 'correcto' THEN t.time_ms END) "
        "FROM sessions s JOIN athletes a ON a.id = s.athlete_id "
        "LEFT JOIN trials t ON t.session_id = s.id WHERE s.mode = $1 "
        "GROUP BY s.id, a.name, s.settings, s.started_at, s.ended_at, s.total_seconds "
        "ORDER BY s.started_at, s.id",
        std::span(&key, 1)));
    std::vector<std::pair<SessionRecord, SessionSummary>> out;
    out.reserve(rows.size());
    for (const SqlRow& row : rows) {
        SessionRecord s;
        s.id = row.Int(0);
        s.athlete = row.Text(1);
        s.mode = mode;
        s.settings = row.Text(2);
        s.startedAt = row.Text(3);
        s.endedAt = row.Text(4);
        s.totalSeconds = row.Real(5, -1);
        SessionSummary summary;
        summary.id = s.id;
        summary.mode = mode;
        summary.startedAt = s.startedAt;
        summary.endedAt = s.endedAt;
        summary.trials = static_cast<int>(row.Int(6));
        summary.correct = static_cast<int>(row.Int(7));
        summary.judged = static_cast<int>(row.Int(8));
        summary.meanMs = row.Real(9, -1);
        summary.accuracy =
            summary.judged > 0 ? static_cast<double>(summary.correct) / summary.judged : -1;
        out.emplace_back(std::move(s), std::move(summary));
    }
    return out;
}

}  // namespace

ErrorOr<AthleteReport> AthleteReport::Gather(HistoryStore& store, std::int64_t athlete,
                                             const std::string& name, const TrendOptions& options) {
    AthleteReport report;
    report.athlete = name;
    report.generatedAt = Timestamp::LocalDateTime(Timestamp::Now());
    const std::vector<SessionDigest> sessions = TRY(AthleteHistory::Load(store, athlete));
    report.trends = DrillTrend::Of(sessions, options);
    if (sessions.empty())
        return report;
    // The trend the page draws: one with a baseline of the athlete's own before a duel's, then
    // the one with the most sessions, a time before another measure, the latest of equals.
    const SessionDigest* last = &sessions.back();
    auto rank = [](const DrillTrend& t) {
        return std::tuple(t.trendMeasure().trended, t.sessions.size(),
                          t.trendMeasure().unit == "ms",
                          t.sessions.back().digest.summary.startedAt);
    };
    for (std::size_t i = 0; i < report.trends.size(); ++i)
        if (rank(report.trends[i]) > rank(report.trends[report.main]))
            report.main = i;
    last = &report.trends[report.main].sessions.back().digest;

    // Left and right, and fatigue, of the last session played.
    const SessionRecord lastSession = TRY(store.Session(last->summary.id));
    const std::vector<TrialRecord> trials = TRY(store.Trials(last->summary.id));
    report.sides = SessionStatistics::AsymmetryOf(trials, lastSession.layout);
    report.fatigue = SessionStatistics::FatigueOf(trials);

    // The squad: each athlete's trend of the same drill and settings, their sessions read in one
    // query and only those of this drill and settings with their trials.
    const DrillTrend& main = report.trends[report.main];
    std::set<std::int64_t> own;
    for (const SessionDigest& d : sessions)
        own.insert(d.summary.id);
    std::map<std::string, std::vector<SessionDigest>> bySquad;
    for (auto& [session, summary] : TRY(SessionsOf(store, main.mode))) {
        if (own.contains(session.id))
            continue;
        auto settings = SessionJson::SettingsOf(session.settings);
        if (settings.IsError() || !(*settings == main.settings))
            continue;
        // A drill measured by its mean time needs no trial read; the others do.
        bySquad[session.athlete].push_back(
            main.trendMeasure().meanTime
                ? SessionDigest::OfSummary(session, summary)
                : SessionDigest::Of(session, TRY(store.Trials(session.id))));
    }
    bySquad[name] = sessions;
    std::vector<std::vector<double>> baselines;
    for (const auto& [athleteName, theirs] : bySquad) {
        for (const DrillTrend& t : DrillTrend::Of(theirs, options)) {
            if (t.mode != main.mode || !(t.settings == main.settings))
                continue;
            SquadLine line;
            line.athlete = athleteName;
            line.sessions = static_cast<int>(t.sessions.size());
            line.baseline = t.measure;
            if (const DrillTrend::Entry* e = LastCounted(t)) {
                line.last = e->digest.measure;
                line.verdict = t.Verdict(*e);
            }
            std::vector<double> values;
            for (const DrillTrend::Entry& e : t.sessions)
                if (e.role == DrillTrend::Role::Baseline)
                    values.push_back(*e.digest.measure);
            baselines.push_back(std::move(values));
            report.squad.push_back(std::move(line));
        }
    }
    report.squadReliability = SquadReliability::Of(baselines);
    return report;
}

std::vector<std::string> AthleteReport::Lines() const {
    std::vector<std::string> lines;
    const DrillTrend* t = mainTrend();
    if (!t) {
        lines.push_back(athlete + " todavía no tiene sesiones guardadas.");
        return lines;
    }
    const TrendMeasure& m = t->trendMeasure();
    lines.push_back(TrendTitle(*t) + ": " + std::to_string(t->sessions.size()) +
                    (t->sessions.size() == 1 ? " sesión" : " sesiones") +
                    ", medida: " + std::string(m.name) + ".");
    const DrillTrend::Entry& last = t->sessions.back();
    if (last.role == DrillTrend::Role::Judged) {
        lines.push_back("Última sesión: " + m.Text(*last.digest.measure) + ". " + t->Verdict(last) +
                        ".");
    } else if (last.digest.measure) {
        lines.push_back("Última sesión: " + m.Text(*last.digest.measure) + " (" + t->Verdict(last) +
                        ").");
    } else {
        lines.push_back("Última sesión: sin " + std::string(m.name) + " (" + t->Verdict(last) +
                        ").");
    }
    lines.push_back(t->BaselineText() + ".");
    if (t->measure && m.unit == "ms")
        lines.push_back(std::string(Reliability::PublishedReference) + ".");
    if (sides) {
        const double gap = std::fabs(sides->differenceMs);
        std::string side = "Izquierda " + HistoryText::Decimal(sides->leftMs, "%.0f") +
                           " ms, derecha " + HistoryText::Decimal(sides->rightMs, "%.0f") + " ms: ";
        if (gap < 0.5)
            side += "igual de rápido a los dos lados.";
        else
            side += HistoryText::Decimal(gap, "%.0f") + " ms (" +
                    HistoryText::Decimal(std::fabs(sides->percent), "%.1f") +
                    " %) más lento a la " + (sides->differenceMs > 0 ? "izquierda." : "derecha.");
        lines.push_back(side);
    } else {
        lines.push_back("Izquierda y derecha: hace falta un toque correcto a cada lado.");
    }
    // The sides over the trend's sessions: one session's gap may be chance, a steady one is not.
    std::vector<double> gaps;
    for (const DrillTrend::Entry& e : t->sessions)
        if (e.digest.whole() && e.digest.sideDifferenceMs)
            gaps.push_back(*e.digest.sideDifferenceMs);
    if (gaps.size() >= 2) {
        double sum = 0;
        int left = 0;
        for (double g : gaps) {
            sum += g;
            left += g > 0;
        }
        lines.push_back("Izquierda menos derecha en " + std::to_string(gaps.size()) +
                        " sesiones: media " + HistoryText::Decimal(sum / gaps.size(), "%+.0f") +
                        " ms; más lento a la izquierda en " + std::to_string(left) + " de " +
                        std::to_string(gaps.size()) + ".");
    }
    lines.push_back("Fatiga en la última sesión: " +
                    (fatigue ? fatigue->Text()
                             : "sin tendencia clara, hacen falta " +
                                   std::to_string(SessionStatistics::Fatigue::MinPoints) +
                                   " toques correctos") +
                    ".");
    return lines;
}

std::vector<std::string> AthleteReport::OtherLines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < trends.size(); ++i) {
        if (i == main)
            continue;
        const DrillTrend& other = trends[i];
        std::string line = TrendTitle(other) + ": " + std::to_string(other.sessions.size()) +
                           (other.sessions.size() == 1 ? " sesión" : " sesiones");
        if (const DrillTrend::Entry* e = LastCounted(other))
            line += ", última " + other.trendMeasure().Text(*e->digest.measure) + " (" +
                    other.Verdict(*e) + ")";
        else if (!other.sessions.back().digest.Text().empty())
            line += ", última: " + other.sessions.back().digest.Text();
        lines.push_back(line + ".");
    }
    return lines;
}

std::vector<std::string> AthleteReport::SquadLines() const {
    std::vector<std::string> lines;
    const DrillTrend* t = mainTrend();
    if (!t)
        return lines;
    const TrendMeasure& m = t->trendMeasure();
    lines.push_back("Equipo en " + TrendTitle(*t) + ": " + std::to_string(squad.size()) +
                    (squad.size() == 1 ? " atleta." : " atletas."));
    if (squadReliability) {
        const SquadReliability& r = *squadReliability;
        std::string line = "Cambio mínimo importante (0,2 × DE entre atletas, " +
                           std::to_string(r.athletes) +
                           " líneas base): " + m.Text(r.smallestWorthwhileChange) + ".";
        lines.push_back(line);
        if (r.icc && r.athletes >= 3)
            lines.push_back(
                "Fiabilidad de las líneas base, ICC(2,1) (dos vías, acuerdo absoluto, "
                "medida única): " +
                HistoryText::Decimal(r.icc->icc21, "%.2f") +
                " (IC 95 %: " + HistoryText::Decimal(r.icc->ci21.low, "%.2f") + " a " +
                HistoryText::Decimal(r.icc->ci21.high, "%.2f") + "), " +
                std::string(Icc::Band(r.icc->icc21)) + " según Koo y Li (2016).");
        else
            lines.push_back("Para el ICC hacen falta tres atletas con línea base.");
    } else {
        lines.push_back("Cambio mínimo importante e ICC: hacen falta dos atletas con línea base.");
    }
    for (const SquadLine& a : squad) {
        std::string line = a.athlete + ": " + std::to_string(a.sessions) +
                           (a.sessions == 1 ? " sesión" : " sesiones");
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
