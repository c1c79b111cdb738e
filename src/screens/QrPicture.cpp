#include "screens/QrPicture.h"

#include <cstdint>
#include <vector>

namespace Brellix {

std::shared_ptr<const Sprite> QrPicture::Of(const PodQrCode& code, std::string name) {
    const int side = code.Size() * ModulePixels;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side * 4), 255);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (!code.Dark(x / ModulePixels, y / ModulePixels))
                continue;
            std::uint8_t* pixel = &rgba[static_cast<std::size_t>((y * side + x) * 4)];
            pixel[0] = pixel[1] = pixel[2] = 0;
        }
    }
    return std::make_shared<const Sprite>(side, side, std::move(rgba), std::move(name));
}

}  // namespace Brellix
