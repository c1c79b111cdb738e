#include "scripted/ScriptedCaptures.h"

#include <cstdio>

#include "platform/files/AppFolders.h"
#include "platform/media/ScreenCapture.h"

namespace Brellix {

std::optional<ScriptedCaptures::Capture> ScriptedCaptures::Parse(const std::string& text) {
    auto at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == text.size())
        return std::nullopt;
    unsigned long long frame = 0;
    char end = 0;
    if (std::sscanf(text.c_str() + at + 1, "%llu%c", &frame, &end) != 1 || frame == 0)
        return std::nullopt;
    return Capture{text.substr(0, at), frame};
}

void ScriptedCaptures::AfterFrame(std::uint64_t coming) {
    for (const Capture& capture : _captures)
        if (capture.frame == coming)
            ScreenCapture::CaptureScreenshot(AppFolders::Named(capture.file).string());
}

}  // namespace Brellix
