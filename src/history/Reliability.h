#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Brellix {

// How much a measure moves by itself from one session to the next, by the definitions sports
// science uses (docs/history.md gives the formulas and the sources):
// - typical error TE = SD(differences) / √2 (Hopkins 2000), the differences being one athlete's
//   consecutive sessions, or two trials of several athletes;
// - coefficient of variation CV % = 100 · TE / mean;
// - smallest real change MDC95 = 1.96 · √2 · TE.
struct TypicalError {
    int differences = 0;
    double meanDifference = 0;  // a learning effect between trials shows here
    double sdDifference = 0;
    double typicalError = 0;

    // Needs two differences.
    static std::optional<TypicalError> Of(std::span<const double> differences);
    // The differences second - first, pair by pair (two trials of the same athletes).
    static std::optional<TypicalError> OfTrials(std::span<const double> first,
                                                std::span<const double> second);
};

// One athlete's baseline: a block of sessions of one drill with the same settings, before any
// session it is used to judge. Below MinSessions it is still being built.
struct Reliability {
    static constexpr int MinSessions = 3;
    // Published test-retest figures of light-based reaction systems, to set an athlete's own
    // beside: Brinkman et al. 2020 (J Sport Rehabil 30:5) and the FitLight Trainer study of
    // Bowling Green State University.
    static constexpr std::string_view PublishedReference =
        "Referencia publicada en sistemas de luces: ICC(2,1) de 0.80 a 0.92 (Brinkman y otros, "
        "2020) y cambio mínimo real de unos 79 ms (FitLight Trainer, Bowling Green State "
        "University)";

    int sessions = 0;
    double mean = 0;  // the baseline's mean
    double typicalError = 0;
    double cvPercent = 0;
    double mdc95 = 0;

    enum class Change { None, Lower, Higher };

    // From the values of the baseline's sessions in the order played; none below MinSessions.
    static std::optional<Reliability> OfBaseline(std::span<const double> values);
    // Outside mean ± MDC95: a real change, up or down.
    Change Judge(double value) const;
    bool IsRealChange(double value) const { return Judge(value) != Change::None; }
};

// The intraclass correlation of n athletes measured k times each (Shrout & Fleiss 1979; McGraw &
// Wong 1996), from the two-way analysis of variance of the n × k table:
// - ICC(1,1) one-way random, single measure: (MSR - MSW) / (MSR + (k - 1) MSW);
// - ICC(2,1) two-way random, absolute agreement, single measure:
//   (MSR - MSE) / (MSR + (k - 1) MSE + k (MSC - MSE) / n);
// - ICC(3,1) two-way mixed, consistency, single measure: (MSR - MSE) / (MSR + (k - 1) MSE);
// each with its 95 % interval from the F distribution. SEM = √MSE.
struct Icc {
    struct Interval {
        double low = 0, high = 0;
    };
    int subjects = 0, trials = 0;
    double msr = 0, msc = 0, mse = 0, msw = 0;
    double icc11 = 0, icc21 = 0, icc31 = 0;
    Interval ci21, ci31;

    double sem() const;
    // Needs two subjects and two trials, every row as long as the first.
    static std::optional<Icc> Of(const std::vector<std::vector<double>>& table);
    // Koo & Li 2016, in words: "pobre" below 0.5, "moderada" to 0.75, "buena" to 0.9,
    // "excelente" above.
    static std::string_view Band(double icc);
};

// A squad's baselines side by side: the smallest worthwhile change (0.2 × the between-athlete SD
// of the baselines' means, Hopkins) and the ICC(2,1) of the first sessions of each baseline.
struct SquadReliability {
    int athletes = 0;
    double betweenSd = 0;
    double smallestWorthwhileChange = 0;
    std::optional<Icc> icc;

    // One athlete's baseline values per entry; those below Reliability::MinSessions are left
    // out. Needs two athletes.
    static std::optional<SquadReliability> Of(const std::vector<std::vector<double>>& baselines);
};

}  // namespace Brellix
