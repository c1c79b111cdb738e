#include "scripted/ScriptedPointer.h"

#include <cstdio>

namespace Brellix {

std::optional<ScriptedPointer::Event> ScriptedPointer::Parse(const std::string& text,
                                                             SdlEvents::PointerAction action) {
    float x = 0, y = 0;
    unsigned long long frame = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%f,%f@%llu%c", &x, &y, &frame, &end) != 3)
        return std::nullopt;
    return Event{{x, y}, frame, action};
}

void ScriptedPointer::AfterFrame(std::uint64_t coming) {
    std::erase_if(_events, [&](const Event& event) {
        if (event.frame != coming)
            return false;
        SdlEvents::PushPointer(event.action, event.at);
        return true;
    });
}

}  // namespace Brellix
