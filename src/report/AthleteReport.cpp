#include "report/AthleteReport.h"

#include <cmath>
#include <cstdio>
#include <tuple>

#include "history/AthleteHistory.h"
#include "history/HistoryNames.h"
#include "history/HistoryStore.h"
#include "history/HistoryText.h"
#include "history/Timestamp.h"
#include "platform/text/Plural.h"

namespace Brellix {

namespace {

std::string TrendTitle(const DrillTrend& t) {
    return std::string(HistoryNames::Title(t.mode)) + " (" + t.settings.Text() + ")";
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

    // The squad: each athlete's trend of the same drill and settings.
    report.squad =
        TRY(SquadBaselines::Of(store, report.trends[report.main], name, sessions, options));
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
    lines.push_back(t->SidesText() + ".");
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
        if (const DrillTrend::Entry* e = other.LastCounted())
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
    lines.push_back(
        "Equipo en " + TrendTitle(*t) + ": " +
        Plural::Count(static_cast<long long>(squad.athletes.size()), "atleta", "atletas") + ".");
    for (std::string& line : squad.FigureLines())
        lines.push_back(std::move(line));
    for (std::string& line : squad.AthleteLines())
        lines.push_back(std::move(line));
    return lines;
}

}  // namespace Brellix
