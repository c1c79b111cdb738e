#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

// A QR code (libqrencode) as a square of dark and light modules, quiet zone included.
class PodQrCode {
  public:
    static constexpr int QuietZone = 4;

    static ErrorOr<PodQrCode> Encode(std::string_view text);

    int Size() const { return _size; }
    bool Dark(int x, int y) const { return _dark[static_cast<std::size_t>(y * _size + x)]; }

  private:
    PodQrCode(int size, std::vector<bool> dark) : _size(size), _dark(std::move(dark)) {}

    int _size;
    std::vector<bool> _dark;
};

}  // namespace Brellix
