#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/SessionRecord.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

// A session's layout as stored and exported: a JSON array of {"module", "x", "y"}.
class TileLayout {
  public:
    static std::string Write(const std::vector<TilePlace>& layout);
    // Refuses anything but an array of tiles whose module is a whole number of 1 or more and
    // whose place, when given, is a pair of numbers; the Error says which tile, in Spanish.
    static ErrorOr<std::vector<TilePlace>> Read(std::string_view text);
};

}  // namespace Brellix
