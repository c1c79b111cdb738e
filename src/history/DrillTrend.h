#pragma once

#include <cstdint>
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
// time-out, modules, anticipation), oldest first, judged against a baseline. The coach may choose
// the baseline's sessions (SessionDigest::baselineChoice); otherwise the program proposes the
// first `baselineSessions` whole sessions of the group. A session after the baseline whose
// measure leaves the baseline's mean ± MDC95 is a real change. Sessions that are not whole
// measurements (interrupted, stopped early) and sessions without the drill's measure are listed
// but neither build the baseline nor are judged, unless the coach includes them.
struct DrillTrend {
    // Left: not a measurement the trend can use. Outside: a whole session the coach left out of
    // a chosen baseline, played before its end, or while it still lacks sessions.
    enum class Role { Baseline, Judged, Outside, Left };
    struct Entry {
        SessionDigest digest;
        Role role = Role::Left;
        Reliability::Change change = Reliability::Change::None;  // of a judged session

        bool RealChange() const { return change != Reliability::Change::None; }
        // Whether its figures join the trend's: a measurement of the drill the trend can use.
        bool Counted() const { return role != Role::Left; }
        // Whether the baseline built or judged it.
        bool Measured() const { return role == Role::Baseline || role == Role::Judged; }
        // Drawn grey: not a whole measurement, or one the coach left out of the baseline.
        bool Greyed() const { return !digest.whole() || role == Role::Outside; }
    };
    // One module's times over the sessions of the trend: the mean and the median of the
    // module's mean time in each session that had a correct touch on it.
    struct ModuleTrend {
        int module = 0;
        int sessions = 0;  // with a correct touch on the module
        int touches = 0;   // correct ones, in those sessions
        double meanMs = -1, medianMs = -1;
    };
    // Left minus right over the sessions, each session's difference of its sides' mean times,
    // with the 95 % interval of their mean (Student's t on sessions - 1 degrees of freedom).
    struct SideTrend {
        int sessions = 0;
        int leftSlower = 0;  // sessions slower on the left
        double meanMs = 0, lowMs = 0, highMs = 0;

        // The interval leaves 0 out: one side is slower session after session.
        bool Clear() const { return lowMs > 0 || highMs < 0; }
    };
    // Sessions a module or the sides need before their figures over sessions say anything.
    static constexpr int MinTrendSessions = 2;

    GameMode mode = GameMode::None;
    SessionJson::Settings settings;
    std::vector<Entry> sessions;
    bool chosen = false;                          // the coach chose the baseline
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

    // The last session the baseline built or judged; none before any.
    const Entry* LastCounted() const;
    // The ids of the trend's sessions, and of those in its baseline.
    std::vector<std::int64_t> SessionIds() const;
    std::vector<std::int64_t> BaselineIds() const;
    // The baseline with `session` placed in or out of it, in the order played.
    std::vector<std::int64_t> BaselineWith(std::int64_t session, bool in) const;
    // Whether the coach may place `entry` in the baseline: it needs the drill's measure, and a
    // duel has no baseline of one athlete.
    bool CanJoinBaseline(const Entry& entry) const;

    // By module number, over the counted sessions.
    std::vector<ModuleTrend> Modules() const;
    // Over the counted sessions with a correct touch on each side; none without any.
    std::optional<SideTrend> Sides() const;
    // A line per module: "Módulo 2: media 412 ms, mediana 405 ms en 6 sesiones (48 toques)", or
    // "sin datos suficientes" with what is missing.
    std::vector<std::string> ModuleLines() const;
    // "Izquierda menos derecha en 6 sesiones: media +12 ms (IC 95 %: +3 a +21), más lento a la
    // izquierda", or "sin datos suficientes" with what is missing.
    std::string SidesText() const;

    // The drill's name, numbered when the drill was played with several settings: "Colores",
    // "Colores 2" (the second of Colores in `trends`).
    static std::string Label(std::span<const DrillTrend> trends, std::size_t index);
    // One trend per drill and settings, in the order of TrendMeasure::Drills().
    static std::vector<DrillTrend> Of(std::span<const SessionDigest> sessions,
                                      const TrendOptions& options = TrendOptions());
};

}  // namespace Brellix
