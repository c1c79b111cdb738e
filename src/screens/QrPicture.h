#pragma once

#include <memory>
#include <string>

#include "platform/ui/Sprite.h"
#include "pods/PodQrCode.h"

namespace Brellix {

// A QR code as a picture for an Image: black modules on white, 12 pixels each, crisp when drawn
// at a panel's size.
class QrPicture {
  public:
    static constexpr int ModulePixels = 12;
    static std::shared_ptr<const Sprite> Of(const PodQrCode& code, std::string name);
};

}  // namespace Brellix
