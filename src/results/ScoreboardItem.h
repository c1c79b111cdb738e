#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/Secuencia.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"
#include "results/ResultRow.h"

namespace Brellix {

// One row of the results list: which module was the target, how the sequence ended and how long
// the touch took, shown in three labels. The values live in a ResultRow, so the list, its average
// and the workbook all read the same numbers.
class ScoreboardItem : public Component {
  public:
    static constexpr const auto& STATUS_STRING = ResultRow::STATUS_STRING;

    Ref<Text> sequenceText;
    Ref<Text> statusText;
    Ref<Text> timeText;

    void Init(const Secuencia& secuencia) {
        Init(secuencia.nro, secuencia.failReason, secuencia.time);
    }
    // A failed sequence shows "-" as its time and keeps a zero duration; `time` is then ignored.
    void Init(int secuenciaNro, Secuencia::FailReason failReason, float time);

    int sequence() const { return _row.sequence(); }
    Secuencia::FailReason status() const { return _row.status(); }
    // 100-ns ticks, whole milliseconds.
    std::int64_t timeSpan() const { return _row.timeSpan(); }
    const ResultRow& Row() const { return _row; }

  private:
    ResultRow _row{0, Secuencia::FailReason::None, 0};
};

}  // namespace Brellix
