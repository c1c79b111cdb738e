#pragma once

#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/Color.h"

extern char** environ;

namespace Brellix::Testing {

// Runs the real program, headless, in a home folder of its own; returns its exit status.
inline int RunProgram(const std::filesystem::path& home, std::vector<std::string> args) {
    args.insert(args.begin(), BRELLIX_PROGRAM);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"HOME=" + home.string(), "PATH=/usr/bin:/bin"};
    for (const char* passed : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(passed))
            env.push_back(std::string(passed) + "=" + value);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, BRELLIX_PROGRAM, nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
    // Whether the pixel is `c` (channels 0..1) within `tolerance` levels of 255 per channel.
    bool Is(float x, float y, Color c, int tolerance = 8) const {
        const unsigned char* p = At(static_cast<int>(x), static_cast<int>(y));
        auto near = [&](unsigned char v, float want) {
            return std::abs(v - static_cast<int>(want * 255 + 0.5f)) <= tolerance;
        };
        return near(p[0], c.r) && near(p[1], c.g) && near(p[2], c.b);
    }
};

inline Png ReadPng(const std::filesystem::path& path) {
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 4);
    if (data) {
        png.rgba.assign(data, data + static_cast<std::size_t>(png.width) * png.height * 4);
        stbi_image_free(data);
    }
    return png;
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace Brellix::Testing
