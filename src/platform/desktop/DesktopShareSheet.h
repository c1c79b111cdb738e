#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/share/ShareSheet.h"

namespace Brellix {

// The share sheet of a desktop: opens each folder that holds one of the files with the desktop's
// file opener, so the user can take the files from there. The opener is started directly with an
// argument vector (no shell), so no file name can be read as a command, and with no descriptor
// of ours beyond standard input, output and error.
class DesktopShareSheet final : public ShareSheet {
  public:
    explicit DesktopShareSheet(std::string opener = "xdg-open") : _opener(std::move(opener)) {}
    ~DesktopShareSheet() override;
    DesktopShareSheet(const DesktopShareSheet&) = delete;
    DesktopShareSheet& operator=(const DesktopShareSheet&) = delete;

    Status Share(std::span<const std::filesystem::path> files) override;
    Status OpenFolder(const std::filesystem::path& folder) override;
    std::optional<Error> TakeLateFailure() override;

    // The folders to open for `files`: each parent folder once, in the order first met.
    static std::vector<std::filesystem::path> FoldersOf(
        std::span<const std::filesystem::path> files);

    // Collects the openers that have finished, without waiting; returns how many still run.
    std::size_t Reap();

  private:
    Status Open(const std::filesystem::path& folder);

    std::string _opener;
    std::vector<pid_t> _running;
    std::optional<Error> _lateFailure;
};

}  // namespace Brellix
