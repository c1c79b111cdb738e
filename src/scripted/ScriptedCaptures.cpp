#include "scripted/ScriptedCaptures.h"

#include <utility>

#include "platform/files/AppFolders.h"
#include "platform/media/ScreenCapture.h"
#include "scripted/AtFrame.h"

namespace Brellix {

std::optional<ScriptedCaptures::Capture> ScriptedCaptures::Parse(const std::string& text) {
    auto split = SplitAtFrame(text);
    if (!split)
        return std::nullopt;
    return Capture{std::move(split->first), split->second};
}

void ScriptedCaptures::AfterFrame(std::uint64_t coming) {
    for (const Capture& capture : _captures)
        if (capture.frame == coming)
            ScreenCapture::CaptureScreenshot(AppFolders::Named(capture.file).string());
}

}  // namespace Brellix
