#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/Png.h"
#include "platform/geometry/Vector2.h"

extern char** environ;

namespace Brellix::Testing {

// Starts `program` with `args` in a home folder of its own (the sanitizer options passed on),
// standard output and error to the given files when they are set, in `workdir` when it is set
// (else the runner's current folder). Returns the child's id, or -1.
inline pid_t SpawnProgram(const std::string& program, std::vector<std::string> args,
                          const std::filesystem::path& home, const std::filesystem::path& out = {},
                          const std::filesystem::path& err = {},
                          const std::vector<std::string>& moreEnvironment = {},
                          const std::filesystem::path& workdir = {}) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // /usr/sbin for `ip`, which the network-namespace runs go through.
    std::vector<std::string> env{"HOME=" + home.string(), "PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
    for (const char* passed : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(passed))
            env.push_back(std::string(passed) + "=" + value);
    env.insert(env.end(), moreEnvironment.begin(), moreEnvironment.end());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!out.empty())
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    if (!err.empty())
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    // Nothing else of the runner's goes with it: a child left running must not hold the runner's
    // files, sockets or locks open after the runner ends.
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    if (!workdir.empty())
        posix_spawn_file_actions_addchdir_np(&files, workdir.c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Waits for a child to end; its exit status, or -1 when it did not exit normally.
inline int WaitForExit(pid_t pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the real program, headless, in a home folder of its own; returns its exit status.
inline int RunProgram(const std::filesystem::path& home, std::vector<std::string> args) {
    return WaitForExit(SpawnProgram(BRELLIX_PROGRAM, std::move(args), home));
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Waits until `done` holds, checking every 20 ms for at most `seconds` of real time: the programs
// these tests start are real processes with clocks of their own, so there is no clock to step.
inline bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Waits until a program's output file holds `text`.
inline bool WaitForText(const std::filesystem::path& file, const std::string& text,
                        double seconds) {
    return WaitFor([&] { return ReadText(file).find(text) != std::string::npos; }, seconds);
}

// A run of the real program in a 600×800 window, in a home folder of its own that goes with the
// test. Wider than the phone shape: the layout is scaled to the height and centred.
class ProgramWindowTest : public ::testing::Test {
  protected:
    explicit ProgramWindowTest(const std::string& tag)
        : home(std::filesystem::temp_directory_path() /
               ("brellix-" + tag + "-" + std::to_string(::getpid()))) {}
    ~ProgramWindowTest() override { std::filesystem::remove_all(home); }

    static constexpr int Width = 600, Height = 800;
    static constexpr float Scale = 800.0f / 1280;
    static constexpr float Left = (Width - 720 * Scale) / 2;
    static Vector2 ToWindow(Vector2 reference) { return reference * Scale + Vector2{Left, 0}; }

    std::filesystem::path home;
};

}  // namespace Brellix::Testing
