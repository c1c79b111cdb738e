#include "results/DuelSummary.h"

#include <algorithm>
#include <vector>

#include "results/AverageTime.h"
#include "results/ClockText.h"

namespace Brellix {

namespace {

using Reason = Secuencia::FailReason;

std::string Count(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

DuelSummary DuelSummary::Of(std::span<const ResultRow> rows,
                            const std::array<std::string, 2>& names) {
    DuelSummary summary;
    std::array<std::vector<ResultRow>, 2> own;
    for (std::size_t p = 0; p < 2; ++p)
        summary.players[p].name = names[p];
    for (const ResultRow& row : rows) {
        if (row.player() < 1 || row.player() > 2)
            continue;
        const auto p = static_cast<std::size_t>(row.player() - 1);
        Player& player = summary.players[p];
        own[p].push_back(row);
        switch (row.status()) {
            case Reason::None:
                ++player.hits;
                break;
            case Reason::Timeout:
                ++player.misses;
                break;
            case Reason::Anticipation:
                ++player.errors;
                break;
            case Reason::Disconnected:
            case Reason::Unanswered:  // not the player's either
                ++player.dropped;
                break;
            default:
                break;
        }
    }
    for (std::size_t p = 0; p < 2; ++p)
        summary.players[p].meanTicks = AverageTime::Ticks(own[p]);
    const Player& a = summary.players[0];
    const Player& b = summary.players[1];
    // Compared in the whole milliseconds the results show.
    auto shownMs = [](const Player& p) { return *p.meanTicks / ClockText::TicksPerMillisecond; };
    if (a.hits != b.hits)
        summary.winner = a.hits > b.hits ? 1 : 2;
    else if (a.hits > 0 && shownMs(a) != shownMs(b))
        summary.winner = shownMs(a) < shownMs(b) ? 1 : 2;
    return summary;
}

std::string DuelSummary::Verdict() const {
    if (winner == 0)
        return "Empate";
    return "Gana " + players[static_cast<std::size_t>(winner - 1)].name;
}

std::string DuelSummary::Text() const {
    std::string text;
    for (std::size_t i = 0; i < players.size(); ++i) {
        const Player& p = players[i];
        const std::string mean =
            p.meanTicks ? "media " + ClockText::Format(*p.meanTicks) : "sin aciertos";
        // The list marks each row A or B.
        text += std::string(i == 0 ? "A " : "B ") + p.name + ": " +
                Count(p.hits, "acierto", "aciertos") + " · " +
                Count(p.misses, "omisión", "omisiones") + " · " +
                Count(p.errors, "error", "errores") + " · " + mean + "\n";
    }
    return text + Verdict();
}

}  // namespace Brellix
