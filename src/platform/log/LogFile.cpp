#include "platform/log/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace Brellix {

namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string Stamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return stamp;
}

}  // namespace

LogFile::LogFile(std::filesystem::path path, std::uint64_t maxBytes)
    : _path(std::move(path)), _maxBytes(maxBytes) {
    _sink.emplace([this](LogLevel level, std::string_view line) { Write(level, line); });
    std::error_code error;
    std::filesystem::create_directories(_path.parent_path(), error);
    if (!Open())
        Log::Warning("No se pudo abrir el registro " + _path.string() +
                     "; solo se escribe en la consola");
}

LogFile::~LogFile() {
    _sink.reset();
    if (_fd >= 0)
        ::close(_fd);
}

std::filesystem::path LogFile::OldFile(const std::filesystem::path& path) {
    auto old = path;
    old += ".1";
    return old;
}

bool LogFile::Open() {
    // No following a link planted in the log's place; never inherited by a child.
    _fd = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                 0600);
    if (_fd < 0)
        return false;
    struct stat info {};
    if (::fstat(_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(_fd);
        _fd = -1;
        return false;
    }
    // A log left by an older version may be readable by others.
    if ((info.st_mode & 0077) != 0)
        ::fchmod(_fd, 0600);
    _size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

void LogFile::Rotate() {
    ::close(_fd);
    _fd = -1;
    std::error_code error;
    std::filesystem::rename(_path, OldFile(_path), error);
    if (error || !Open()) {
        // Said on standard error only: the file is what failed.
        std::fprintf(stderr, "[WARN] No se pudo rotar el registro %s; se deja de escribir en él\n",
                     _path.c_str());
    }
}

void LogFile::Write(LogLevel level, std::string_view line) {
    if (level != LogLevel::Detail || _fd < 0)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level).data(), static_cast<int>(line.size()),
                     line.data());
    if (_fd < 0)
        return;
    std::string entry = Stamp();
    entry.append(" [").append(LevelName(level)).append("] ").append(line).append(1, '\n');
    if (_size > 0 && _size + entry.size() > _maxBytes) {
        Rotate();
        if (_fd < 0)
            return;
    }
    // One write per line: appends from this process never interleave inside a line.
    if (WriteAll(_fd, entry))
        _size += entry.size();
}

}  // namespace Brellix
