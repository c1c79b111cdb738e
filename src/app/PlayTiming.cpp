#include "app/PlayTiming.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Brellix {

PlayTiming::PlayTiming(std::span<const Secuencia> records, std::span<const TouchRecord> touches) {
    auto touch = touches.begin();
    for (const Secuencia& s : records) {
        if (s.failReason != Secuencia::FailReason::None)
            continue;
        touch =
            std::find_if(touch, touches.end(), [](const TouchRecord& t) { return t.verdict == 1; });
        if (touch == touches.end())
            break;
        _errors.push_back(static_cast<double>(s.time) - touch->ReactionTime());
        ++touch;
    }
    std::sort(_errors.begin(), _errors.end());
}

double PlayTiming::Quantile(double share) const {
    if (_errors.empty())
        return 0;
    // Nearest rank: the smallest error with at least `share` of them at or below it.
    auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(_errors.size())));
    return _errors[std::clamp<std::size_t>(rank, 1, _errors.size()) - 1];
}

double PlayTiming::ShareWithin(double limit) const {
    if (_errors.empty())
        return 0;
    auto within = std::count_if(_errors.begin(), _errors.end(),
                                [limit](double e) { return std::fabs(e) <= limit; });
    return static_cast<double>(within) / static_cast<double>(_errors.size());
}

std::string PlayTiming::Summary(double framePeriod) const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "temporización: %zu correctas; error (registrado - real) min %.2f ms, p50 %.2f "
                  "ms, p99 %.2f ms, max %.2f ms; %.1f %% dentro de %.2f ms",
                  _errors.size(), _errors.empty() ? 0.0 : _errors.front() * 1000,
                  Quantile(0.50) * 1000, Quantile(0.99) * 1000,
                  _errors.empty() ? 0.0 : _errors.back() * 1000,
                  ShareWithin(framePeriod + 0.001) * 100, (framePeriod + 0.001) * 1000);
    return line;
}

}  // namespace Brellix
