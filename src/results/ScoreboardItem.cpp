#include "results/ScoreboardItem.h"

#include <string>

namespace Brellix {

namespace {

void Write(const Ref<Text>& label, std::string_view value) {
    if (Text* text = label.Get())
        text->text = std::string(value);
}

}  // namespace

void ScoreboardItem::Init(int secuenciaNro, Secuencia::FailReason failReason, float time) {
    _row = ResultRow(secuenciaNro, failReason, time);
    Write(sequenceText, _row.SequenceText());
    Write(statusText, _row.StatusText());
    Write(timeText, _row.TimeText());
}

}  // namespace Brellix
