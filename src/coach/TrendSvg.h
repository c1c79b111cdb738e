#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Brellix {

// An athlete's sessions of one drill as an SVG picture: a dot per session's measure (its mean
// reaction time, its set time, its span), in the order played, joined by a line; hollow dots for
// sessions that do not count (cut short); the band of the smallest real change around the
// baseline, when there is one.
struct TrendSvg {
    struct Point {
        double value = 0;
        bool counts = true;
        std::string day;  // "2027-01-03", written under the first and the last dot
    };
    struct Band {
        double low = 0, high = 0;
    };

    // `unit` is written after the scale's values ("ms", or none).
    static std::string Draw(const std::vector<Point>& points, std::optional<Band> band,
                            const std::string& unit);
};

}  // namespace Brellix
