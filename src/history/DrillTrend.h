#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "history/Reliability.h"
#include "history/SessionDigest.h"

namespace Brellix {

// How the coach wants trends joined: how many sessions the baseline takes, and whether
// interrupted sessions count.
struct TrendOptions {
    int baselineSessions = Reliability::MinSessions;
    bool includeInterrupted = false;
};

// One athlete's sessions of one drill played with the same settings (count or duration,
// time-out, modules, anticipation), oldest first, judged against a baseline: the first
// `baselineSessions` whole sessions of the group. A session after the baseline whose measure
// leaves the baseline's mean ± MDC95 is a real change. Sessions that are not whole measurements
// (interrupted, stopped early) and sessions without the drill's measure are listed but neither
// build the baseline nor are judged, unless the coach includes the interrupted ones.
struct DrillTrend {
    enum class Role { Baseline, Judged, Left };
    struct Entry {
        SessionDigest digest;
        Role role = Role::Left;
        Reliability::Change change = Reliability::Change::None;  // of a judged session

        bool RealChange() const { return change != Reliability::Change::None; }
    };
    GameMode mode = GameMode::None;
    SessionJson::Settings settings;
    std::vector<Entry> sessions;
    int baselineSize = Reliability::MinSessions;  // sessions the baseline takes
    int baselineCount = 0;                        // sessions in the baseline so far
    std::optional<Reliability> measure;           // of the drill's measure, from the baseline
    std::optional<Reliability> accuracy;

    const TrendMeasure& trendMeasure() const { return TrendMeasure::Of(mode); }
    // Sessions the baseline still needs before it judges anything.
    int Missing() const;
    // "Mejora real: 38 ms más rápido que su línea base", "Sin cambio real ...", or what is missing.
    std::string Verdict(const Entry& entry) const;
    // The baseline's figures in words, or "en construcción: faltan 2 sesiones".
    std::string BaselineText() const;

    // One trend per drill and settings, in the order of TrendMeasure::Drills().
    static std::vector<DrillTrend> Of(std::span<const SessionDigest> sessions,
                                      const TrendOptions& options = TrendOptions());
};

}  // namespace Brellix
