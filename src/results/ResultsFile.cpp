#include "results/ResultsFile.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "results/AtomicFile.h"

namespace Brellix {

std::string ResultsFile::FileName(const std::tm& local) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d_%02d_%04d_%02d_%02d_%02d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return "Resultados " + std::string(stamp) + ".xls";
}

Result<std::filesystem::path> ResultsFile::TempFolder(const char* xdgCacheHome, const char* home) {
    // A relative XDG_CACHE_HOME is invalid and must be ignored.
    if (xdgCacheHome && xdgCacheHome[0] == '/')
        return std::filesystem::path(xdgCacheHome) / "brellix";
    if (home && home[0] != '\0')
        return std::filesystem::path(home) / ".cache" / "brellix";
    return Status::Error("No se encontró la carpeta de caché (HOME no está definido)");
}

Result<std::filesystem::path> ResultsFile::TempFolder() {
    return TempFolder(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

std::tm ResultsFile::LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

Result<std::filesystem::path> ResultsFile::Save(const ResultsWorkbook& content,
                                                const std::filesystem::path& folder,
                                                const std::tm& local) {
    Result<Workbook> workbook = content.Build();
    if (!workbook.IsOk())
        return Status::Error("No se pudo crear el libro de resultados: " + workbook.Error());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return Status::Error("No se pudo crear la carpeta " + folder.string() + ": " +
                             error.message());
    }
    const std::filesystem::path path = folder / FileName(local);
    Status written =
        AtomicFile::Write(path, [&](std::ostream& out) { return workbook.Value().Write(out); });
    if (!written.IsOk())
        return written;
    return path;
}

}  // namespace Brellix
