#include "platform/desktop/DesktopShareSheet.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/files/SystemReason.h"
#include "platform/log/Log.h"

extern char** environ;

namespace Brellix {

DesktopShareSheet::~DesktopShareSheet() {
    // Openers still running are left to finish on their own; the ones done are collected.
    Reap();
}

std::vector<std::filesystem::path> DesktopShareSheet::FoldersOf(
    std::span<const std::filesystem::path> files) {
    std::vector<std::filesystem::path> folders;
    for (const auto& file : files) {
        std::filesystem::path folder = file.parent_path();
        if (folder.empty())
            folder = ".";
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    return folders;
}

Status DesktopShareSheet::Share(std::span<const std::filesystem::path> files) {
    Reap();
    for (const auto& folder : FoldersOf(files))
        TRY(Open(folder));
    return {};
}

Status DesktopShareSheet::OpenFolder(const std::filesystem::path& folder) {
    Reap();
    return Open(folder);
}

std::optional<Error> DesktopShareSheet::TakeLateFailure() {
    if (!_running.empty())
        Reap();
    return std::exchange(_lateFailure, std::nullopt);
}

Status DesktopShareSheet::Open(const std::filesystem::path& folder) {
    std::string program = _opener;
    std::string argument = folder.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    // The opener (a file manager that may stay open for hours) gets standard input, output and
    // error only: an inherited link socket or log file would stay open in it, and the next hub
    // could not bind the link port.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Warning("No se pudo ejecutar " + _opener + ": " + SystemReason(error));
        return Error{"No se pudo abrir la carpeta " + argument + " (" + _opener + ": " +
                     SystemReason(error) + ")"};
    }
    _running.push_back(pid);
    return {};
}

std::size_t DesktopShareSheet::Reap() {
    std::erase_if(_running, [this](pid_t pid) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : status;
            _lateFailure =
                Error{_opener + " no pudo abrir la carpeta (código " + std::to_string(code) + ")"};
            Log::Warning(_lateFailure->message);
        }
        return done == pid || (done < 0 && errno == ECHILD);
    });
    return _running.size();
}

}  // namespace Brellix
