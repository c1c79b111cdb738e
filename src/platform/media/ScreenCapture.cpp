#include "platform/media/ScreenCapture.h"

#include "platform/engine/Engine.h"
#include "platform/files/AppFolders.h"
#include "platform/log/Log.h"

namespace Brellix {

std::filesystem::path ScreenCapture::CaptureScreenshot(std::string_view fileName) {
    auto path = AppFolders::ResolveDataFile(fileName);
    if (ScreenCapture* screen = Engine::Current().Service<ScreenCapture>())
        screen->Request(path);
    else
        Log::Warning("No hay pantalla que capturar; no se escribe " + path.string());
    return path;
}

}  // namespace Brellix
