#include "results/ResultCounts.h"

namespace Brellix {

ResultCounts ResultCounts::Of(std::span<const ResultRow> rows) {
    using Reason = Secuencia::FailReason;
    ResultCounts counts;
    for (const ResultRow& row : rows) {
        switch (row.status()) {
            case Reason::None:
                ++counts.correct;
                break;
            case Reason::Timeout:
                ++counts.timeouts;
                break;
            case Reason::FailTouch:
                ++counts.wrongTouches;
                break;
            case Reason::Anticipation:
                ++counts.anticipations;
                break;
            case Reason::Disconnected:
            case Reason::Unanswered:  // the module never showed its light: nobody's miss either
                ++counts.dropouts;
                break;
            case Reason::Replaced:
                ++counts.replaced;
                break;
            case Reason::Withheld:
                ++counts.withheld;
                break;
            case Reason::Commission:
                ++counts.commissions;
                break;
        }
    }
    return counts;
}

std::string ResultCounts::Text() const {
    auto item = [](const char* label, int n) {
        return std::string(label) + " " + std::to_string(n);
    };
    std::string text = item("Correctos", correct) + " · " + item("Tiempo fuera", timeouts) + " · " +
                       item("Toque equivocado", wrongTouches) + " · " +
                       item("Anticipaciones", anticipations) + " · " +
                       item("Desconexiones", dropouts);
    if (withheld + commissions > 0)
        text +=
            " · " + item("No ir respetado", withheld) + " · " + item("Toque en no ir", commissions);
    if (replaced > 0)
        text += " · " + item("Reemplazados", replaced);
    return text;
}

}  // namespace Brellix
