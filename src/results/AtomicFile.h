#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

#include "platform/spreadsheet/Status.h"

namespace Brellix {

// Writes a file so that its final name only ever holds a complete file: the content goes to a new
// temporary file in the same folder, is flushed to disk, and then renamed over the final name.
// On any failure the temporary file is removed, an existing file under the final name is left as
// it was, and the failure is returned.
class AtomicFile {
  public:
    using Fill = std::function<Status(std::ostream&)>;

    static Status Write(const std::filesystem::path& path, const Fill& fill);
};

}  // namespace Brellix
