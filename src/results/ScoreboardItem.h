#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"
#include "records/Secuencia.h"
#include "results/ResultRow.h"

namespace Brellix {

// One row of the results list: which module was the target, how the sequence ended, how long
// the touch took and which clock measured it, shown in four labels. The values live in a ResultRow,
// so the list, its average and the workbook all read the same numbers.
class ScoreboardItem : public Component {
  public:
    static constexpr const auto& STATUS_STRING = ResultRow::STATUS_STRING;

    Ref<Text> sequenceText;
    Ref<Text> statusText;
    Ref<Text> timeText;
    Ref<Text> clockText;  // the clock mark; optional

    void Init(const Secuencia& secuencia) { Show(ResultRow(secuencia)); }
    // A failed sequence shows "-" as its time and keeps a zero duration; `time` is then ignored.
    void Init(int secuenciaNro, Secuencia::FailReason failReason, double time) {
        Show(ResultRow(secuenciaNro, failReason, time));
    }

    int sequence() const { return _row.sequence(); }
    Secuencia::FailReason status() const { return _row.status(); }
    // 100-ns ticks, whole milliseconds.
    std::int64_t timeSpan() const { return _row.timeSpan(); }
    const ResultRow& Row() const { return _row; }

  private:
    void Show(ResultRow row);

    ResultRow _row{0, Secuencia::FailReason::None, 0};
};

}  // namespace Brellix
