#include "platform/files/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/SystemReason.h"

namespace Brellix {

namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "una carpeta";
    if (S_ISFIFO(mode))
        return "una tubería (FIFO)";
    if (S_ISSOCK(mode))
        return "un socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "un dispositivo";
    return "un archivo especial";
}

// Closes the descriptor on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0)
            ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return _fd; }

  private:
    int _fd;
};

}  // namespace

ErrorOr<std::optional<std::string>> TextFile::Read(const std::filesystem::path& path,
                                                   std::size_t maxBytes) {
    const std::string name = path.string();
    // Non-blocking, so opening a FIFO with no writer returns at once instead of waiting forever.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::optional<std::string>{};
        return Error{"No se puede leer " + name + ": " + SystemReason(errno)};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return Error{"No se puede leer " + name + ": " + SystemReason(errno)};
    if (!S_ISREG(info.st_mode))
        return Error{name + " no es un archivo normal: es " + KindOf(info.st_mode)};
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        return Error{name + " es demasiado grande (" + std::to_string(info.st_size) +
                     " bytes; el máximo es " + std::to_string(maxBytes) + ")"};
    }
    // Room for the file as it is now, and one byte more, which tells a file that grew after the
    // check; it grows with the file up to one byte past the bound, never to the bound at once
    // (a generous bound would cost its size in memory on every read).
    std::string text;
    const std::size_t limit = maxBytes + 1;
    text.resize(std::min(static_cast<std::size_t>(info.st_size) + 1, limit));
    std::size_t used = 0;
    while (true) {
        if (used == text.size()) {
            if (text.size() == limit)
                break;
            text.resize(std::min(text.size() * 2, limit));
        }
        const ssize_t got = ::read(fd.get(), text.data() + used, text.size() - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Error{"No se puede leer " + name + ": " + SystemReason(errno)};
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    if (used > maxBytes) {
        return Error{name + " es demasiado grande (el máximo es " + std::to_string(maxBytes) +
                     " bytes)"};
    }
    text.resize(used);
    return std::optional<std::string>{std::move(text)};
}

}  // namespace Brellix
