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
    Write(sequenceText, _row.SequenceText());
    Write(statusText, _row.StatusText());
    Write(timeText, _row.TimeText());
    Write(clockText, _row.ClockMark());
}

}  // namespace Brellix
