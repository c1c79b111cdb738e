#include "results/ReactionTimePlot.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "results/ClockText.h"

namespace Brellix {

Object& ReactionTimePlot::AddPart(const char* name, float x, float y, float width, float height) {
    Object& part = GetObject().AddChild(name);
    part.AddComponent<RectTransform>(Vector2{x, y}, Vector2{width, height});
    _parts.emplace_back(part);
    return part;
}

void ReactionTimePlot::AddStep(float x0, float y0, float x1, float y1) {
    // Level at the first point's height up to the second point, then straight up or down to it:
    // only upright rectangles are drawn, and a step curve reads as well as a slanted one.
    const float half = lineWidth / 2;
    AddPart(StepName, x0, y0 - half, x1 - x0, lineWidth).AddComponent<Image>(lineColor);
    const float top = std::min(y0, y1), bottom = std::max(y0, y1);
    if (bottom - top > 0)
        AddPart(StepName, x1 - half, top, lineWidth, bottom - top).AddComponent<Image>(lineColor);
}

void ReactionTimePlot::SetData(std::span<const ResultRow> rows) {
    for (auto& part : _parts) {
        if (Object* object = part.Get())
            object->Destroy();
    }
    _parts.clear();
    _series.emplace(rows);

    const auto* rect = GetComponent<RectTransform>();
    const Vector2 size = rect ? rect->size : Vector2{};
    // Room for the scale labels above and below the curve.
    const float top = labelSize, height = std::max(0.0f, size.y - 2 * labelSize);
    const auto at = [&](const ReactionTimeSeries::Point& p) {
        return Vector2{p.x * size.x, top + (1 - p.y) * height};
    };

    AddPart(TopLabelName, 0, 0, size.x, labelSize)
        .AddComponent<Text>(ClockText::Format(_series->ScaleTicks()), labelSize * 0.8f)
        .alignment = Text::Anchor::MiddleLeft;
    AddPart(BottomLabelName, 0, top + height, size.x, labelSize)
        .AddComponent<Text>(ClockText::Format(0), labelSize * 0.8f)
        .alignment = Text::Anchor::MiddleLeft;
    if (const auto average = _series->AverageY()) {
        const float y = top + (1 - *average) * height;
        AddPart(AverageName, 0, y - 1, size.x, 2).AddComponent<Image>(averageColor);
    }

    const auto& points = _series->Points();
    for (std::size_t i = 1; i < points.size(); ++i) {
        // A failed sequence has no time: the curve breaks there.
        if (points[i - 1].failed || points[i].failed)
            continue;
        const Vector2 a = at(points[i - 1]), b = at(points[i]);
        AddStep(a.x, a.y, b.x, b.y);
    }
    // Neighbours are one column apart: a mark never takes more than that, nor than the scale's
    // margin above and below the curve.
    const float column = points.empty() ? size.x : size.x / static_cast<float>(points.size());
    const float mark = std::max(minPointSize, std::min({pointSize, column, labelSize}));
    const float half = mark / 2;
    for (const auto& point : points) {
        const Vector2 p = at(point);
        if (point.dropped) {
            AddPart(DroppedName, p.x - half, p.y - mark / 6, mark, mark / 3)
                .AddComponent<Image>(droppedColor);
        } else if (point.anticipation || point.failed) {
            const bool a = point.anticipation;
            Object& part =
                AddPart(a ? AnticipationName : FailName, p.x - half, p.y - half, mark, mark);
            const Color& color = a ? anticipationColor : failColor;
            if (mark < minLetterSize) {
                // Too small for a letter to be read: a square of the same colour, told from the
                // round dots by its shape.
                part.AddComponent<Image>(color);
                continue;
            }
            Text& letter = part.AddComponent<Text>(a ? "A" : "×", mark * (a ? 1.3f : 1.6f), color);
            letter.bold = true;
            letter.wrap = false;
        } else {
            AddPart(PointName, p.x - half, p.y - half, mark, mark)
                .AddComponent<Image>(pointColor)
                .cornerRadius = half;
        }
    }
}

}  // namespace Brellix
