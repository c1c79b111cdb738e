#pragma once

#include <filesystem>
#include <fstream>

#include "platform/log/Log.h"

namespace Brellix {

// The application log's two destinations: standard error and a file (appended, one line per
// entry with the time and the level). A file that cannot be opened leaves standard error alone,
// with a warning there.
class LogFile {
  public:
    explicit LogFile(const std::filesystem::path& path);

  private:
    void Write(LogLevel level, std::string_view line);

    std::ofstream _file;
    Log::SinkGuard _sink;
};

}  // namespace Brellix
