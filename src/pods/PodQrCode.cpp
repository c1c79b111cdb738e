#include "pods/PodQrCode.h"

#include <qrencode.h>

#include <memory>
#include <string>

namespace Brellix {

ErrorOr<PodQrCode> PodQrCode::Encode(std::string_view text) {
    std::string zeroEnded(text);
    // Medium error correction: still readable from a screen with some glare.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(zeroEnded.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code)
        return Error{"no se pudo hacer el código QR"};
    const int inner = code->width;
    const int size = inner + 2 * QuietZone;
    std::vector<bool> dark(static_cast<std::size_t>(size * size), false);
    for (int y = 0; y < inner; ++y) {
        for (int x = 0; x < inner; ++x) {
            // Bit 0 of each of libqrencode's bytes is the module's colour.
            if (code->data[y * inner + x] & 1)
                dark[static_cast<std::size_t>((y + QuietZone) * size + x + QuietZone)] = true;
        }
    }
    return PodQrCode(size, std::move(dark));
}

}  // namespace Brellix
