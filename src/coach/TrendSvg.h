#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Brellix {

// An athlete's sessions of one drill as an SVG picture: a dot per session's mean reaction time,
// in the order played, joined by a line; hollow dots for sessions that do not count (cut short);
// the band of the smallest real change around the baseline, when there is one.
struct TrendSvg {
    struct Point {
        double ms = 0;
        bool counts = true;
        std::string day;  // "2027-01-03", written under the first and the last dot
    };
    struct Band {
        double low = 0, high = 0;
    };

    static std::string Draw(const std::vector<Point>& points, std::optional<Band> band);
};

}  // namespace Brellix
