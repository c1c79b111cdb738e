#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files/TempFolder.h"

namespace Brellix::Testing {

// A 64 KiB disk of its own (tmpfs) for the life of the test, to fill up or to make read-only.
// Mounting needs root: without it, Mounted() is false and the test skips.
class SmallDisk {
  public:
    static constexpr std::size_t Size = 64 * 1024;

    SmallDisk() {
        if (::geteuid() == 0)
            _mounted = ::mount("tmpfs", _dir.path().c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
    }
    ~SmallDisk() {
        if (_mounted)
            ::umount2(_dir.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return _mounted; }
    const std::filesystem::path& Path() const { return _dir.path(); }
    // From now on nothing on it can be written, not even by root.
    bool MakeReadOnly() {
        return ::mount("tmpfs", _dir.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") ==
               0;
    }

  private:
    ScopedTempDir _dir;
    bool _mounted = false;
};

#define SKIP_WITHOUT_SMALL_DISK(disk) \
    if (!(disk).Mounted())            \
    GTEST_SKIP() << "mounting a small tmpfs needs root"

}  // namespace Brellix::Testing
