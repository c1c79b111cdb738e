#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

// Writes a file so that its final name only ever holds a complete file: the content goes to a new
// temporary file in the same folder, is flushed to disk (unless the options say not to),
// and then renamed over the final name.
// On any failure the temporary file is removed, an existing file under the final name is left as
// it was, and the failure is returned (in Spanish, naming the file). A name that holds a folder or
// another non-regular file is never replaced; a symbolic link is written through to its target.
// The temporary file is opened close-on-exec, so no child process inherits it.
class AtomicFile {
  public:
    // Writes the content; an error it returns stops the write and is what Write returns.
    using Fill = std::function<Status(std::ostream&)>;

    struct Options {
        // Makes the missing folders of the path first.
        bool createFolder = false;
        // Puts the content on the disk before the rename; without it a crash may leave the file
        // empty, but a write costs no disk flush.
        bool syncData = true;
        // Permission bits of the new file, before the umask: private unless the caller says the
        // file is meant to be shared (0644, exported results).
        unsigned mode = 0600;
    };

    static Status Write(const std::filesystem::path& path, const Fill& fill);
    static Status Write(const std::filesystem::path& path, const Fill& fill,
                        const Options& options);

    // Puts a folder's entries (such as a name just renamed into it) on the disk.
    static Status SyncFolder(const std::filesystem::path& folder);
};

}  // namespace Brellix
