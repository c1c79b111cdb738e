#include "platform/files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <streambuf>
#include <string>
#include <system_error>

#include "platform/files/SystemReason.h"

namespace Brellix {

namespace {

// An output buffer onto a file descriptor that remembers the first write error.
class FileBuffer : public std::streambuf {
  public:
    explicit FileBuffer(int fd) : _fd(fd) { setp(_buffer, _buffer + sizeof _buffer); }
    int Error() const { return _error; }

  protected:
    int_type overflow(int_type c) override {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* data, std::streamsize count) override {
        // Large blocks skip the buffer.
        if (count >= static_cast<std::streamsize>(sizeof _buffer)) {
            if (sync() != 0 || !WriteAll(data, static_cast<std::size_t>(count)))
                return 0;
            return count;
        }
        return std::streambuf::xsputn(data, count);
    }

    int sync() override {
        const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
        if (pending > 0 && !WriteAll(pbase(), pending))
            return -1;
        setp(_buffer, _buffer + sizeof _buffer);
        return 0;
    }

  private:
    bool WriteAll(const char* data, std::size_t count) {
        if (_error)
            return false;
        while (count > 0) {
            const ssize_t written = ::write(_fd, data, count);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                _error = errno;
                return false;
            }
            data += written;
            count -= static_cast<std::size_t>(written);
        }
        return true;
    }

    int _fd;
    int _error = 0;
    char _buffer[64 * 1024];
};

std::string Reason(int error) {
    return SystemReason(error);
}

// The file a write lands in: a symbolic link's target (a settings file kept elsewhere stays
// where it is), and a refusal when the name holds something that is not a regular file, such as
// a folder or a FIFO, which renaming over it would destroy or hide.
Status Destination(std::filesystem::path& path) {
    std::error_code error;
    // Followed link by link, so a link whose target is not there yet (a settings file kept on a
    // drive not written yet) gets its target written, not itself replaced by a file.
    for (int hops = 0; hops < 8 && std::filesystem::is_symlink(path, error); ++hops) {
        const auto target = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    return Error{"No se reemplaza " + path.string() +
                 (S_ISDIR(info.st_mode) ? ": es una carpeta" : ": no es un archivo normal")};
}

// A new file beside `path`, hidden, with a name no one else uses.
int CreateTemporary(const std::filesystem::path& path, unsigned mode,
                    std::filesystem::path& temporary) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(1, '.');
        name.append(path.filename().string())
            .append(1, '.')
            .append(std::to_string(::getpid()))
            .append(1, '.')
            .append(std::to_string(stamp + attempt))
            .append(".tmp");
        temporary = path.parent_path() / name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              static_cast<mode_t>(mode));
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

Status AtomicFile::Write(const std::filesystem::path& path, const Fill& fill) {
    return Write(path, fill, Options{});
}

Status AtomicFile::Write(const std::filesystem::path& requested, const Fill& fill,
                         const Options& options) {
    std::filesystem::path path = requested;
    TRY(Destination(path));
    if (options.createFolder && path.has_parent_path()) {
        // A folder that cannot be made shows as the failure to create the file in it.
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    std::filesystem::path temporary;
    const int fd = CreateTemporary(path, options.mode, temporary);
    if (fd < 0) {
        const int error = errno;
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
        return Error{"No se pudo crear el archivo en " + folder.string() + ": " + Reason(error)};
    }

    // errno is read at once, before building a message can change it.
    const auto failed = [&](const char* what, int error) {
        return Error{std::string(what) + " " + path.string() + ": " + Reason(error)};
    };
    Status result;
    {
        FileBuffer buffer(fd);
        std::ostream out(&buffer);
        result = fill(out);
        out.flush();
        if (!result.IsError() && (buffer.Error() || !out))
            result = failed("No se pudo escribir", buffer.Error() ? buffer.Error() : EIO);
    }
    // The data must be on disk before the name points at it.
    if (!result.IsError() && options.syncData && ::fsync(fd) != 0)
        result = failed("No se pudo escribir", errno);
    if (::close(fd) != 0 && !result.IsError())
        result = failed("No se pudo escribir", errno);
    if (!result.IsError() && ::rename(temporary.c_str(), path.c_str()) != 0)
        result = failed("No se pudo guardar", errno);
    if (result.IsError())
        ::unlink(temporary.c_str());
    return result;
}

Status AtomicFile::SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = fd < 0 || ::fsync(fd) != 0 ? errno : 0;
    if (fd >= 0)
        ::close(fd);
    if (error)
        return Error{"No se pudo sincronizar con el disco la carpeta " + folder.string() + ": " +
                     Reason(error)};
    return {};
}

}  // namespace Brellix
