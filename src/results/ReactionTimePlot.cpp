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
    const float half = pointSize / 2;
    for (const auto& point : points) {
        const Vector2 p = at(point);
        if (point.anticipation) {
            auto& mark = AddPart(AnticipationName, p.x - half, p.y - half, pointSize, pointSize)
                             .AddComponent<Text>("A", pointSize * 1.3f, anticipationColor);
            mark.bold = true;
            mark.wrap = false;
        } else if (point.failed) {
            auto& cross = AddPart(FailName, p.x - half, p.y - half, pointSize, pointSize)
                              .AddComponent<Text>("×", pointSize * 1.6f, failColor);
            cross.bold = true;
            cross.wrap = false;
        } else {
            AddPart(PointName, p.x - half, p.y - half, pointSize, pointSize)
                .AddComponent<Image>(pointColor)
                .cornerRadius = half;
            auto& clock =
                AddPart(ClockName, p.x + half, p.y - pointSize, pointSize, pointSize)
                    .AddComponent<Text>(std::string(point.clockMark), pointSize * 0.9f, pointColor);
            clock.wrap = false;
        }
    }
}

}  // namespace Brellix
