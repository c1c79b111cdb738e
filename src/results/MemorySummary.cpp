#include "results/MemorySummary.h"

#include <algorithm>

#include "results/ClockText.h"

namespace Brellix {

namespace {
using Reason = Secuencia::FailReason;
}  // namespace

MemorySummary MemorySummary::Of(std::span<const ResultRow> rows) {
    MemorySummary summary;
    for (const ResultRow& row : rows) {
        if (row.position() <= 0)
            continue;
        if (summary.rounds.empty() || summary.rounds.back().round != row.round())
            summary.rounds.push_back(Round{row.round(), row.length(), {}, Ending::CutShort, 0});
        summary.rounds.back().steps.push_back(&row);
    }
    for (Round& round : summary.rounds) {
        const ResultRow& last = *round.steps.back();
        if (last.status() == Reason::Disconnected || last.status() == Reason::Unanswered) {
            round.ending = Ending::Dropped;
        } else if (last.status() != Reason::None) {
            round.ending = Ending::Lost;
            round.errorPosition = last.position();
        } else if (last.position() == round.length) {
            round.ending = Ending::Won;
        }
    }
    return summary;
}

int MemorySummary::Longest() const {
    int longest = 0;
    for (const Round& round : rounds) {
        if (round.ending == Ending::Won)
            longest = std::max(longest, round.length);
    }
    return longest;
}

std::vector<int> MemorySummary::ErrorsByPosition() const {
    int positions = 0;
    for (const Round& round : rounds)
        positions = std::max(positions, round.length);
    std::vector<int> errors(static_cast<std::size_t>(positions), 0);
    for (const Round& round : rounds) {
        if (round.ending == Ending::Lost)
            ++errors[static_cast<std::size_t>(round.errorPosition - 1)];
    }
    return errors;
}

double MemorySummary::MeanInterval() const {
    double sum = 0;
    int n = 0;
    for (const Round& round : rounds) {
        for (const ResultRow* step : round.steps) {
            if (step->status() == Reason::None) {
                sum += step->seconds();
                ++n;
            }
        }
    }
    return n > 0 ? sum / n : -1;
}

std::string MemorySummary::Text() const {
    const double mean = MeanInterval();
    const int longest = Longest();
    std::string text = longest > 0 ? "Serie más larga repetida: " + std::to_string(longest) +
                                         (longest == 1 ? " módulo" : " módulos")
                                   : std::string("Ninguna serie repetida entera");
    text += " · Tiempo medio por toque: " +
            (mean < 0 ? std::string("sin toques correctos") : ClockText::FromSeconds(mean));
    std::string errors;
    const std::vector<int> byPosition = ErrorsByPosition();
    for (std::size_t p = 0; p < byPosition.size(); ++p) {
        if (byPosition[p] > 0)
            errors += (errors.empty() ? "" : ", ") + std::string("paso ") + std::to_string(p + 1) +
                      " (" + std::to_string(byPosition[p]) +
                      (byPosition[p] == 1 ? " vez)" : " veces)");
    }
    return text + (errors.empty() ? " · Sin fallos" : " · Fallos en el " + errors);
}

std::string MemorySummary::EndingText(const Round& round) {
    switch (round.ending) {
        case Ending::Won:
            return "Completa";
        case Ending::Lost:
            return "Error en la posición " + std::to_string(round.errorPosition);
        case Ending::Dropped:
            return "Módulo desconectado";
        case Ending::CutShort:
            break;
    }
    return "Sin terminar";
}

}  // namespace Brellix
