#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/log/Log.h"

namespace Brellix {

// The application log's two destinations while it lives: standard error and a file, one line
// per entry with the time and the level. The file is private to its owner (0600: lines name
// addresses and accounts), appended to, never inherited by a child process, and bounded: when
// the next line would take it past `maxBytes`, it becomes `<name>.1` (replacing the older one)
// and a new file begins. A file that cannot be opened leaves standard error alone, with a
// warning there.
class LogFile {
  public:
    static constexpr std::uint64_t DefaultMaxBytes = 1024 * 1024;

    explicit LogFile(std::filesystem::path path, std::uint64_t maxBytes = DefaultMaxBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // The rotated file beside `path`.
    static std::filesystem::path OldFile(const std::filesystem::path& path);

  private:
    void Write(LogLevel level, std::string_view line);
    bool Open();
    void Rotate();

    std::filesystem::path _path;
    std::uint64_t _maxBytes;
    int _fd = -1;
    std::uint64_t _size = 0;
    std::optional<Log::SinkGuard> _sink;  // removed first, so no line comes in while closing
};

}  // namespace Brellix
