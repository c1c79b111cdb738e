#include "platform/media/ScreenCapture.h"

#include "platform/files/AppFolders.h"
#include "platform/log/Log.h"

namespace Brellix {

ScreenCapture* ScreenCapture::_installed = nullptr;

std::filesystem::path ScreenCapture::CaptureScreenshot(std::string_view fileName) {
    auto path = AppFolders::ResolveDataFile(fileName);
    if (_installed)
        _installed->Request(path);
    else
        Log::Warning("No hay pantalla que capturar; no se escribe " + path.string());
    return path;
}

ScreenCapture::Installation::Installation(ScreenCapture& capture) : _previous(_installed) {
    _installed = &capture;
}

ScreenCapture::Installation::~Installation() {
    _installed = _previous;
}

}  // namespace Brellix
