#include "results/ScoreboardItem.h"

#include <string>

namespace Brellix {

namespace {

void Write(const Ref<Text>& label, std::string_view value) {
    if (Text* text = label.Get())
        text->text = std::string(value);
}

}  // namespace

void ScoreboardItem::Show(ResultRow row) {
    _row = row;
    // A trial a virtual module played says so on its row: the coach tells a demonstration from
    // the athlete's own play.
    Write(sequenceText, _row.SequenceText() + (_row.virtualModule() ? " · virtual" : ""));
    Write(statusText, _row.StatusText());
    Write(timeText, _row.TimeText());
    Write(clockText, _row.ClockMark());
}

}  // namespace Brellix
