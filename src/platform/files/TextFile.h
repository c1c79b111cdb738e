#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

// Reads a small file the program keeps (settings, preferences) safely: only a regular file is
// read (a folder, a FIFO or a device is refused without blocking on it), and only up to a bound,
// so a huge file cannot take the program's memory. The descriptor is never inherited by a child.
class TextFile {
  public:
    // The whole content; no value when there is no file; an Error (in Spanish, naming the file)
    // when it is there but cannot or must not be read.
    static ErrorOr<std::optional<std::string>> Read(const std::filesystem::path& path,
                                                    std::size_t maxBytes);
};

}  // namespace Brellix
