#include "scripted/PlayTiming.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/stats/Percentile.h"

namespace Brellix {

void PlayTiming::Errors::Sort() {
    std::sort(_errors.begin(), _errors.end());
}

std::optional<double> PlayTiming::Errors::Quantile(double share) const {
    return PercentileOfSorted(std::span<const double>(_errors), share);
}

double PlayTiming::Errors::ShareWithin(double limit) const {
    if (_errors.empty())
        return 0;
    auto within = std::count_if(_errors.begin(), _errors.end(),
                                [limit](double e) { return std::fabs(e) <= limit; });
    return static_cast<double>(within) / static_cast<double>(_errors.size());
}

PlayTiming::Errors PlayTiming::Errors::Magnitudes() const {
    Errors magnitudes;
    for (double e : _errors)
        magnitudes.Add(std::fabs(e));
    magnitudes.Sort();
    return magnitudes;
}

PlayTiming::PlayTiming(std::span<const Secuencia> records, std::span<const TouchRecord> touches,
                       std::span<const int> moduleNumbers) {
    // Each module's confirmed touches, in order, and how many of them were matched.
    std::map<int, std::vector<const TouchRecord*>> byModule;
    for (const TouchRecord& t : touches) {
        if (t.verdict == 1 && t.module >= 0 && t.module < static_cast<int>(moduleNumbers.size()))
            byModule[moduleNumbers[static_cast<std::size_t>(t.module)]].push_back(&t);
    }
    std::map<int, std::size_t> used;
    for (const Secuencia& s : records) {
        if (s.failReason != Secuencia::FailReason::None)
            continue;
        auto own = byModule.find(s.nro);
        if (own == byModule.end() || used[s.nro] >= own->second.size())
            continue;
        const double truth = own->second[used[s.nro]++]->ReactionTime();
        if (s.clock == Secuencia::Clock::Module)
            _module.Add(s.time - truth);
        if (s.ackedHubTime >= 0) {
            _ackedHub.Add(s.ackedHubTime - truth);
            if (std::fabs(s.ackedHubTime - truth) * 1000 <= s.ackedHubUncertaintyMs + 1e-6)
                ++_ackedHubHeld;
        }
        if (s.hubTime >= 0)
            _hub.Add(s.hubTime - truth);
        if (s.frameTime >= 0)
            _frame.Add(s.frameTime - truth);
    }
    for (Errors* errors : {&_module, &_ackedHub, &_hub, &_frame})
        errors->Sort();
}

std::string PlayTiming::Summary(double framePeriod) const {
    std::string summary;
    const struct {
        const char* name;
        const Errors& errors;
    } clocks[] = {{"módulo", _module},
                  {"central corregido por su viaje", _ackedHub},
                  {"recepción en la central", _hub},
                  {"fotograma", _frame}};
    for (const auto& [name, errors] : clocks) {
        char line[320];
        if (errors.Count() == 0)
            std::snprintf(line, sizeof line, "temporización, reloj %s: 0 toques; sin medida", name);
        else
            std::snprintf(
                line, sizeof line,
                "temporización, reloj %s: %zu toques; error (registrado - real) min %.3f ms, "
                "p50 %.3f ms, p99 %.3f ms, max %.3f ms; |error| p99 %.3f ms; %.1f %% dentro "
                "de %.2f ms",
                name, errors.Count(), errors.Min() * 1000, *errors.Quantile(0.50) * 1000,
                *errors.Quantile(0.99) * 1000, errors.Max() * 1000,
                *errors.Magnitudes().Quantile(0.99) * 1000,
                errors.ShareWithin(framePeriod + 0.001) * 100, (framePeriod + 0.001) * 1000);
        if (!summary.empty())
            summary += '\n';
        summary += line;
        if (&errors == &_ackedHub && errors.Count() > 0) {
            std::snprintf(
                line, sizeof line, "; %.1f %% de sus intervalos declarados contienen el real",
                static_cast<double>(_ackedHubHeld) * 100 / static_cast<double>(errors.Count()));
            summary += line;
        }
    }
    return summary;
}

}  // namespace Brellix
