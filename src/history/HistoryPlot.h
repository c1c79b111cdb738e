#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"

namespace Brellix {

class Object;

// A small chart of values in this object's rectangle, made of child widgets: a dot per value
// (marked ones in their own colour), an optional band (the smallest real change around a
// baseline) and an optional straight line (a fitted trend), with the scale's ends written at the
// left and, when told, the horizontal axis' labels underneath. Rebuilt by each SetData.
class HistoryPlot : public Component {
  public:
    struct Point {
        double x = 0, y = 0;
        bool marked = false;  // drawn in markColor (a real change)
        bool muted = false;   // drawn in mutedColor (a value that does not count)
    };
    struct Band {
        double low = 0, high = 0;
    };
    struct Line {
        double slope = 0, intercept = 0;  // y = intercept + slope * x
    };

    Color pointColor{0.16f, 0.42f, 0.85f, 1};
    Color markColor{0.85f, 0.35f, 0.05f, 1};
    Color bandColor{0.2f, 0.6f, 0.2f, 0.22f};
    Color lineColor{0.85f, 0.16f, 0.16f, 0.9f};
    Color mutedColor{0.6f, 0.6f, 0.6f, 1};
    float pointSize = 14;
    float labelSize = 20;
    // The scale's labels; plain numbers unless told.
    std::function<std::string(double)> label;
    // The horizontal axis' labels (a date, a minute) at its ends and middle; none unless told.
    std::function<std::string(double)> xLabel;

    void SetData(std::vector<Point> points, std::optional<Band> band = std::nullopt,
                 std::optional<Line> line = std::nullopt);

    const std::vector<Point>& points() const { return _points; }
    const std::optional<Band>& band() const { return _band; }
    const std::optional<Line>& line() const { return _line; }
    // The values the vertical scale runs between.
    double lowest() const { return _low; }
    double highest() const { return _high; }

    static constexpr const char* PointName = "Punto";
    static constexpr const char* MarkName = "Cambio";
    static constexpr const char* BandName = "Banda";
    static constexpr const char* LineName = "Tendencia";
    static constexpr const char* LabelName = "Escala";
    static constexpr const char* AxisName = "Eje";

  private:
    Object& AddPart(const char* name, float x, float y, float width, float height);

    std::vector<Point> _points;
    std::optional<Band> _band;
    std::optional<Line> _line;
    std::vector<Ref<Object>> _parts;
    double _low = 0, _high = 1;
};

}  // namespace Brellix
