#include "history/Reliability.h"

#include <algorithm>
#include <cmath>

#include "history/Distributions.h"

namespace Brellix {

namespace {

double Mean(std::span<const double> values) {
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// The sample SD (n - 1).
double Sd(std::span<const double> values) {
    const double mean = Mean(values);
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    return values.size() < 2 ? 0 : std::sqrt(squares / static_cast<double>(values.size() - 1));
}

}  // namespace

std::optional<TypicalError> TypicalError::Of(std::span<const double> differences) {
    if (differences.size() < 2)
        return std::nullopt;
    TypicalError e;
    e.differences = static_cast<int>(differences.size());
    e.meanDifference = Mean(differences);
    e.sdDifference = Sd(differences);
    e.typicalError = e.sdDifference / std::sqrt(2.0);
    return e;
}

std::optional<TypicalError> TypicalError::OfTrials(std::span<const double> first,
                                                   std::span<const double> second) {
    std::vector<double> differences;
    for (std::size_t i = 0; i < std::min(first.size(), second.size()); ++i)
        differences.push_back(second[i] - first[i]);
    return Of(differences);
}

std::optional<Reliability> Reliability::OfBaseline(std::span<const double> values) {
    if (static_cast<int>(values.size()) < MinSessions)
        return std::nullopt;
    std::vector<double> differences;
    for (std::size_t i = 1; i < values.size(); ++i)
        differences.push_back(values[i] - values[i - 1]);
    const auto error = TypicalError::Of(differences);
    if (!error)
        return std::nullopt;
    Reliability r;
    r.sessions = static_cast<int>(values.size());
    r.mean = Mean(values);
    r.typicalError = error->typicalError;
    r.cvPercent = r.mean != 0 ? 100 * r.typicalError / std::fabs(r.mean) : 0;
    r.mdc95 = 1.96 * std::sqrt(2.0) * r.typicalError;
    return r;
}

Reliability::Change Reliability::Judge(double value) const {
    if (value > mean + mdc95)
        return Change::Higher;
    if (value < mean - mdc95)
        return Change::Lower;
    return Change::None;
}

double Icc::sem() const {
    return std::sqrt(mse);
}

std::optional<Icc> Icc::Of(const std::vector<std::vector<double>>& table) {
    const std::size_t n = table.size();
    if (n < 2 || table.front().size() < 2)
        return std::nullopt;
    const std::size_t k = table.front().size();
    for (const auto& row : table)
        if (row.size() != k)
            return std::nullopt;
    double grand = 0;
    std::vector<double> rowMeans(n, 0), columnMeans(k, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < k; ++j) {
            grand += table[i][j];
            rowMeans[i] += table[i][j] / static_cast<double>(k);
            columnMeans[j] += table[i][j] / static_cast<double>(n);
        }
    grand /= static_cast<double>(n * k);
    double total = 0, rows = 0, columns = 0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < k; ++j)
            total += (table[i][j] - grand) * (table[i][j] - grand);
    for (double m : rowMeans)
        rows += static_cast<double>(k) * (m - grand) * (m - grand);
    for (double m : columnMeans)
        columns += static_cast<double>(n) * (m - grand) * (m - grand);
    const double N = static_cast<double>(n), K = static_cast<double>(k);
    Icc icc;
    icc.subjects = static_cast<int>(n);
    icc.trials = static_cast<int>(k);
    icc.msr = rows / (N - 1);
    icc.msc = columns / (K - 1);
    icc.mse = std::max(0.0, total - rows - columns) / ((N - 1) * (K - 1));
    icc.msw = (total - rows) / (N * (K - 1));
    const double msr = icc.msr, msc = icc.msc, mse = icc.mse;
    icc.icc11 = (msr - icc.msw) / (msr + (K - 1) * icc.msw);
    icc.icc21 = (msr - mse) / (msr + (K - 1) * mse + K * (msc - mse) / N);
    icc.icc31 = (msr - mse) / (msr + (K - 1) * mse);
    if (mse <= 0) {
        // Every athlete the same each time: nothing left to be unsure of.
        icc.ci21 = icc.ci31 = {icc.icc21, icc.icc21};
        return icc;
    }

    // McGraw & Wong 1996, table 7 (cases 3A and 2A, single measures), alpha 0.05.
    constexpr double Upper = 0.975;
    const double dfRows = N - 1, dfError = (N - 1) * (K - 1);
    const double f = msr / mse;
    const double fLow = f / Distributions::FisherFQuantile(Upper, dfRows, dfError);
    const double fHigh = f * Distributions::FisherFQuantile(Upper, dfError, dfRows);
    icc.ci31 = {(fLow - 1) / (fLow + K - 1), (fHigh - 1) / (fHigh + K - 1)};

    const double rho = icc.icc21;
    const double a = K * rho / (N * (1 - rho));
    const double b = 1 + K * rho * (N - 1) / (N * (1 - rho));
    const double v = (a * msc + b * mse) * (a * msc + b * mse) /
                     ((a * msc) * (a * msc) / (K - 1) + (b * mse) * (b * mse) / dfError);
    const double fl = Distributions::FisherFQuantile(Upper, dfRows, v);
    const double fu = Distributions::FisherFQuantile(Upper, v, dfRows);
    icc.ci21 = {N * (msr - fl * mse) / (fl * (K * msc + (K * N - K - N) * mse) + N * msr),
                N * (fu * msr - mse) / (K * msc + (K * N - K - N) * mse + N * fu * msr)};
    return icc;
}

std::string_view Icc::Band(double icc) {
    if (icc < 0.5)
        return "pobre";
    if (icc < 0.75)
        return "moderada";
    if (icc <= 0.9)
        return "buena";
    return "excelente";
}

std::optional<SquadReliability> SquadReliability::Of(
    const std::vector<std::vector<double>>& baselines) {
    std::vector<double> means;
    std::vector<std::vector<double>> table;
    for (const auto& values : baselines) {
        if (static_cast<int>(values.size()) < Reliability::MinSessions)
            continue;
        means.push_back(Mean(values));
        table.emplace_back(values.begin(), values.begin() + Reliability::MinSessions);
    }
    if (means.size() < 2)
        return std::nullopt;
    SquadReliability squad;
    squad.athletes = static_cast<int>(means.size());
    squad.betweenSd = Sd(means);
    squad.smallestWorthwhileChange = 0.2 * squad.betweenSd;
    squad.icc = Icc::Of(table);
    return squad;
}

}  // namespace Brellix
