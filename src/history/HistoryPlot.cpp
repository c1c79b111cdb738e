#include "history/HistoryPlot.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Brellix {

namespace {

std::string Plain(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

}  // namespace

Object& HistoryPlot::AddPart(const char* name, float x, float y, float width, float height) {
    Object& part = GetObject().AddChild(name);
    part.AddComponent<RectTransform>(Vector2{x, y}, Vector2{width, height});
    _parts.emplace_back(part);
    return part;
}

void HistoryPlot::SetData(std::vector<Point> points, std::optional<Band> band,
                          std::optional<Line> line) {
    for (auto& part : _parts)
        if (Object* object = part.Get())
            object->Destroy();
    _parts.clear();
    _points = std::move(points);
    _band = band;
    _line = line;

    const auto* rect = GetComponent<RectTransform>();
    const Vector2 size = rect ? rect->size : Vector2{};
    const float left = labelSize * 3.2f, top = pointSize, right = pointSize;
    const float width = std::max(1.0f, size.x - left - right);
    const float bottom = xLabel ? labelSize + 4 : 0;
    const float height = std::max(1.0f, size.y - 2 * top - bottom);

    // The scale holds every point and the band, with a little room around them.
    double minX = 0, maxX = 1;
    if (!_points.empty()) {
        minX = maxX = _points.front().x;
        _low = _high = _points.front().y;
        for (const Point& p : _points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            _low = std::min(_low, p.y);
            _high = std::max(_high, p.y);
        }
    } else {
        _low = 0;
        _high = 1;
    }
    if (_band) {
        _low = std::min(_low, _band->low);
        _high = std::max(_high, _band->high);
    }
    const double margin = std::max((_high - _low) * 0.08, 1e-6);
    _low -= margin;
    _high += margin;
    const bool oneX = maxX <= minX;
    if (oneX)
        maxX = minX + 1;
    const auto X = [&](double x) {
        return left + static_cast<float>((x - minX) / (maxX - minX)) * width;
    };
    const auto Y = [&](double y) {
        return top + static_cast<float>((_high - y) / (_high - _low)) * height;
    };

    const auto format = label ? label : Plain;
    AddPart(LabelName, 0, 0, left - 4, labelSize)
        .AddComponent<Text>(format(_high), labelSize, Text::DefaultColor)
        .alignment = Text::Anchor::UpperRight;
    AddPart(LabelName, 0, top + height + top - labelSize, left - 4, labelSize)
        .AddComponent<Text>(format(_low), labelSize, Text::DefaultColor)
        .alignment = Text::Anchor::LowerRight;

    if (xLabel && !_points.empty()) {
        // The first and last value, and the middle one when there is room between them.
        const float labelWidth = labelSize * 6;
        const float y = size.y - labelSize;
        AddPart(AxisName, left, y, labelWidth, labelSize)
            .AddComponent<Text>(xLabel(minX), labelSize, Text::DefaultColor)
            .alignment = Text::Anchor::UpperLeft;
        if (!oneX && width > 3 * labelWidth)
            AddPart(AxisName, left + width / 2 - labelWidth / 2, y, labelWidth, labelSize)
                .AddComponent<Text>(xLabel((minX + maxX) / 2), labelSize, Text::DefaultColor)
                .alignment = Text::Anchor::UpperCenter;
        if (!oneX)
            AddPart(AxisName, left + width - labelWidth, y, labelWidth, labelSize)
                .AddComponent<Text>(xLabel(maxX), labelSize, Text::DefaultColor)
                .alignment = Text::Anchor::UpperRight;
    }
    if (_band) {
        const float y0 = Y(_band->high), y1 = Y(_band->low);
        AddPart(BandName, left, y0, width, std::max(1.0f, y1 - y0)).AddComponent<Image>(bandColor);
    }
    if (line) {
        // Upright pieces only: a run of short dashes along the line reads as one.
        constexpr int Pieces = 48;
        const float dash = std::max(2.0f, pointSize / 4);
        for (int i = 0; i <= Pieces; ++i) {
            const double x = minX + (maxX - minX) * i / Pieces;
            const float y = Y(line->intercept + line->slope * x);
            if (y < 0 || y > size.y)
                continue;
            AddPart(LineName, X(x) - dash / 2, y - dash / 2, dash, dash)
                .AddComponent<Image>(lineColor);
        }
    }
    const float half = pointSize / 2;
    for (const Point& p : _points) {
        AddPart(p.marked ? MarkName : PointName, X(p.x) - half, Y(p.y) - half, pointSize, pointSize)
            .AddComponent<Image>(p.marked  ? markColor
                                 : p.muted ? mutedColor
                                           : pointColor)
            .cornerRadius = half;
    }
}

}  // namespace Brellix
