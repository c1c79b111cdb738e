#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Color.h"
#include "results/ReactionTimeSeries.h"
#include "results/ResultRow.h"

namespace Brellix {

class Object;

// The reaction time of each sequence as a curve, drawn beside the rows of the results list: a
// dot per correct touch joined by steps, a cross for each sequence the athlete failed (on the top
// edge, or at the time of a touch on a no-go light), a grey bar on the top edge for a sequence
// that was not the athlete's to fail (a dropout), an "A" at the time of each anticipation, a line
// at the average, and the time at the top and bottom of the scale. The marks shrink with the
// number of sequences so that neighbours never overlap; which clock timed a touch is in the
// list's own column. The results panel writes the legend. Everything is made of child widgets
// laid out in this object's rectangle, rebuilt by each SetData.
class ReactionTimePlot : public Component {
  public:
    Color pointColor{0.16f, 0.42f, 0.85f, 1};
    Color lineColor{0.16f, 0.42f, 0.85f, 0.6f};
    Color failColor{0.85f, 0.16f, 0.16f, 1};
    Color averageColor{0.2f, 0.6f, 0.2f, 0.8f};
    Color anticipationColor{0.9f, 0.5f, 0.05f, 1};
    Color droppedColor{0.55f, 0.55f, 0.55f, 1};
    float pointSize = 14;  // the most a mark takes; fewer when the sequences are many
    float minPointSize = 1;
    // The smallest mark that still carries its letter ("×", "A"); smaller ones are squares.
    float minLetterSize = 18;
    float lineWidth = 3;
    float labelSize = 24;

    void SetData(std::span<const ResultRow> rows);
    // What the last SetData laid out; none before the first.
    const std::optional<ReactionTimeSeries>& Series() const { return _series; }

    // Child names, so tests and screens can tell the parts apart.
    static constexpr const char* PointName = "Punto";
    static constexpr const char* FailName = "Fallo";
    static constexpr const char* AnticipationName = "Anticipacion";
    static constexpr const char* DroppedName = "Desconexion";
    static constexpr const char* StepName = "Tramo";
    static constexpr const char* AverageName = "Promedio";
    static constexpr const char* TopLabelName = "Escala";
    static constexpr const char* BottomLabelName = "Cero";

  private:
    Object& AddPart(const char* name, float x, float y, float width, float height);
    void AddStep(float x0, float y0, float x1, float y1);

    std::optional<ReactionTimeSeries> _series;
    std::vector<Ref<Object>> _parts;
};

}  // namespace Brellix
