#include "history/SessionStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "history/Distributions.h"
#include "history/HistoryNames.h"
#include "history/HistoryText.h"

namespace Brellix {

std::optional<SessionStatistics::Fatigue> SessionStatistics::FatigueOf(
    std::span<const TrialRecord> trials) {
    double n = 0, sx = 0, sy = 0;
    for (const TrialRecord& t : trials) {
        if (!t.correct())
            continue;
        n += 1;
        sx += t.elapsedSeconds / 60;
        sy += t.timeMs;
    }
    if (n < 2)
        return std::nullopt;
    const double mx = sx / n, my = sy / n;
    double sxx = 0, sxy = 0;
    for (const TrialRecord& t : trials) {
        if (!t.correct())
            continue;
        const double dx = t.elapsedSeconds / 60 - mx;
        sxx += dx * dx;
        sxy += dx * (t.timeMs - my);
    }
    if (sxx <= 0)
        return std::nullopt;
    Fatigue f;
    f.slopeMsPerMinute = sxy / sxx;
    f.interceptMs = my - f.slopeMsPerMinute * mx;
    f.points = static_cast<int>(n);
    f.lowMsPerMinute = -std::numeric_limits<double>::infinity();
    f.highMsPerMinute = std::numeric_limits<double>::infinity();
    if (n > 2) {
        double residuals = 0;
        for (const TrialRecord& t : trials) {
            if (!t.correct())
                continue;
            const double r =
                t.timeMs - (f.interceptMs + f.slopeMsPerMinute * t.elapsedSeconds / 60);
            residuals += r * r;
        }
        const double se = std::sqrt(residuals / (n - 2) / sxx);
        const double t = Distributions::StudentTQuantile(0.975, n - 2);
        f.lowMsPerMinute = f.slopeMsPerMinute - t * se;
        f.highMsPerMinute = f.slopeMsPerMinute + t * se;
    }
    return f;
}

std::string SessionStatistics::Fatigue::Text() const {
    auto signedMs = [](double v) { return HistoryText::Decimal(v, "%+.1f"); };
    const std::string slope = signedMs(slopeMsPerMinute) + " ms por minuto";
    // Too few touches to bound a slope: no figure is given, only what is missing.
    if (points < MinPoints)
        return "sin tendencia clara: hacen falta " + std::to_string(MinPoints) +
               " toques correctos y hay " + std::to_string(points);
    const std::string interval =
        " (IC 95 %: " + signedMs(lowMsPerMinute) + " a " + signedMs(highMsPerMinute) + ")";
    if (!Clear())
        return "sin tendencia clara: " + slope + interval + " incluye el 0";
    return slope + interval +
           (slopeMsPerMinute > 0 ? ": más lento al final" : ": más rápido al final");
}

double SessionStatistics::MedianOf(std::span<const TrialRecord> trials) {
    std::vector<double> times;
    for (const TrialRecord& t : trials)
        if (t.correct() && t.timeMs >= 0)
            times.push_back(t.timeMs);
    if (times.empty())
        return -1;
    const std::size_t half = times.size() / 2;
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(half), times.end());
    const double upper = times[half];
    if (times.size() % 2)
        return upper;
    const double lower =
        *std::max_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(half));
    return (lower + upper) / 2;
}

std::optional<SessionStatistics::Asymmetry> SessionStatistics::AsymmetryOf(
    std::span<const TrialRecord> trials, std::span<const TilePlace> layout) {
    double lowest = 0, highest = 0;
    bool any = false;
    auto widen = [&](double x) {
        lowest = any ? std::min(lowest, x) : x;
        highest = any ? std::max(highest, x) : x;
        any = true;
    };
    for (const TilePlace& tile : layout)
        widen(tile.x);
    if (layout.empty())
        for (const TrialRecord& t : trials)
            widen(t.tileX);
    if (!any)
        return std::nullopt;
    const double middle = (lowest + highest) / 2;
    Asymmetry a;
    double leftSum = 0, rightSum = 0;
    for (const TrialRecord& t : trials) {
        if (!t.correct())
            continue;
        if (t.tileX < middle) {
            leftSum += t.timeMs;
            ++a.left;
        } else if (t.tileX > middle) {
            rightSum += t.timeMs;
            ++a.right;
        }
    }
    if (a.left == 0 || a.right == 0)
        return std::nullopt;
    a.leftMs = leftSum / a.left;
    a.rightMs = rightSum / a.right;
    a.differenceMs = a.leftMs - a.rightMs;
    a.percent = 100 * a.differenceMs / ((a.leftMs + a.rightMs) / 2);
    return a;
}

std::vector<SessionStatistics::Module> SessionStatistics::PerModule(
    std::span<const TrialRecord> trials) {
    std::map<int, Module> modules;
    std::map<int, std::pair<double, int>> timed;  // the sum and count of each module's times
    for (const TrialRecord& t : trials) {
        Module& m = modules[t.module];
        m.module = t.module;
        ++m.trials;
        if (HistoryNames::Judged(t.status))
            ++m.judged;
        if (t.right())
            ++m.correct;
        if (t.correct()) {
            timed[t.module].first += t.timeMs;
            ++timed[t.module].second;
        }
    }
    std::vector<Module> out;
    for (auto& [number, m] : modules) {
        if (const auto& [sum, n] = timed[number]; n > 0) {
            m.meanMs = sum / n;
            m.touches = n;
        }
        if (m.judged > 0)
            m.accuracy = static_cast<double>(m.correct) / m.judged;
        out.push_back(m);
    }
    return out;
}

SessionSummary SessionStatistics::Summary(const SessionRecord& session,
                                          std::span<const TrialRecord> trials) {
    SessionSummary s;
    s.id = session.id;
    s.mode = session.mode;
    s.startedAt = session.startedAt;
    s.endedAt = session.endedAt;
    double sum = 0;
    int timed = 0;
    for (const TrialRecord& t : trials) {
        ++s.trials;
        if (t.virtualModule)
            ++s.virtualTrials;
        if (HistoryNames::Judged(t.status))
            ++s.judged;
        if (t.right())
            ++s.correct;
        if (t.correct()) {
            sum += t.timeMs;
            ++timed;
        }
    }
    if (timed > 0)
        s.meanMs = sum / timed;
    if (s.judged > 0)
        s.accuracy = static_cast<double>(s.correct) / s.judged;
    return s;
}

}  // namespace Brellix
