#include "app/LogFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Brellix {

LogFile::LogFile(const std::filesystem::path& path)
    : _sink([this](LogLevel level, std::string_view line) { Write(level, line); }) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    _file.open(path, std::ios::app);
    if (!_file)
        Log::Warning("No se pudo abrir el registro " + path.string() +
                     "; solo se escribe en la consola");
}

void LogFile::Write(LogLevel level, std::string_view line) {
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level).data(), static_cast<int>(line.size()),
                 line.data());
    if (!_file)
        return;
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    _file << stamp << " [" << LevelName(level) << "] " << line << '\n';
    _file.flush();
}

}  // namespace Brellix
