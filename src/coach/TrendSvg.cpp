#include "coach/TrendSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Brellix {

namespace {

constexpr double Width = 640, Height = 320;
constexpr double Left = 96, Right = 16, Top = 16, Bottom = 40;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A scale's end: whole milliseconds, or the measure with one decimal.
std::string Scale(double value, const std::string& unit) {
    if (unit == "ms")
        return std::to_string(std::lround(value)) + " ms";
    return Number(value);
}

// The day as plain digits and dashes: nothing else reaches the picture's text.
std::string Day(const std::string& text) {
    std::string day;
    for (char c : text.substr(0, 10)) {
        if ((c >= '0' && c <= '9') || c == '-')
            day += c;
    }
    return day;
}

}  // namespace

std::string TrendSvg::Draw(const std::vector<Point>& points, std::optional<Band> band,
                           const std::string& unit) {
    double low = 1e300, high = -1e300;
    for (const Point& p : points) {
        low = std::min(low, p.value);
        high = std::max(high, p.value);
    }
    if (band) {
        low = std::min(low, band->low);
        high = std::max(high, band->high);
    }
    if (points.empty()) {
        low = 0;
        high = 1;
    }
    const double margin = std::max(unit == "ms" ? 10.0 : 0.5, (high - low) * 0.1);
    low = std::max(0.0, low - margin);
    high += margin;
    const double plotW = Width - Left - Right, plotH = Height - Top - Bottom;
    auto x = [&](std::size_t i) {
        return points.size() <= 1
                   ? Left + plotW / 2
                   : Left + plotW * static_cast<double>(i) / static_cast<double>(points.size() - 1);
    };
    auto y = [&](double v) { return Top + plotH * (high - v) / (high - low); };

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Number(Width) +
                      " " + Number(Height) + "\" font-family=\"DejaVu Sans, sans-serif\">";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>";
    if (band) {
        svg += "<rect class=\"band\" x=\"" + Number(Left) + "\" y=\"" + Number(y(band->high)) +
               "\" width=\"" + Number(plotW) + "\" height=\"" +
               Number(y(band->low) - y(band->high)) + "\" fill=\"#43a047\" fill-opacity=\"0.2\"/>";
    }
    svg += "<line x1=\"" + Number(Left) + "\" y1=\"" + Number(Top) + "\" x2=\"" + Number(Left) +
           "\" y2=\"" + Number(Top + plotH) + "\" stroke=\"#5d6b7a\"/>";
    svg += "<line x1=\"" + Number(Left) + "\" y1=\"" + Number(Top + plotH) + "\" x2=\"" +
           Number(Left + plotW) + "\" y2=\"" + Number(Top + plotH) + "\" stroke=\"#5d6b7a\"/>";
    for (double value : {high, low}) {
        svg += "<text x=\"" + Number(Left - 6) + "\" y=\"" + Number(y(value) + 5) +
               "\" font-size=\"14\" text-anchor=\"end\" fill=\"#4a5562\">" + Scale(value, unit) +
               "</text>";
    }
    if (points.size() > 1) {
        svg += "<polyline fill=\"none\" stroke=\"#1f4e8c\" stroke-width=\"2\" points=\"";
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i > 0)
                svg += ' ';
            svg += Number(x(i));
            svg += ',';
            svg += Number(y(points[i].value));
        }
        svg += "\"/>";
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        svg += "<circle class=\"session\" cx=\"" + Number(x(i)) + "\" cy=\"" + Number(y(p.value)) +
               "\" r=\"6\" stroke=\"#1f4e8c\" stroke-width=\"2\" fill=\"" +
               (p.counts ? "#1f4e8c" : "#ffffff") + "\"/>";
    }
    if (!points.empty()) {
        svg += "<text x=\"" + Number(Left) + "\" y=\"" + Number(Height - 12) +
               "\" font-size=\"14\" fill=\"#4a5562\">" + Day(points.front().day) + "</text>";
        if (points.size() > 1)
            svg += "<text x=\"" + Number(Left + plotW) + "\" y=\"" + Number(Height - 12) +
                   "\" font-size=\"14\" text-anchor=\"end\" fill=\"#4a5562\">" +
                   Day(points.back().day) + "</text>";
    }
    svg += "</svg>";
    return svg;
}

}  // namespace Brellix
