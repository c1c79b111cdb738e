#include "results/ResultsFile.h"

#include <cstdio>
#include <system_error>

#include "platform/files/AtomicFile.h"
#include "platform/files/SystemReason.h"

namespace Brellix {

namespace {
std::string Stamp(const std::tm& local) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d_%02d_%04d_%02d_%02d_%02d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return stamp;
}
}  // namespace

std::string ResultsFile::FileName(const std::tm& local) {
    return "Resultados " + Stamp(local) + ".xls";
}

std::string ResultsFile::PictureName(const std::tm& local) {
    return "Tablero " + Stamp(local) + ".png";
}

std::tm ResultsFile::LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

ErrorOr<std::filesystem::path> ResultsFile::Save(const ResultsWorkbook& content,
                                                 const std::filesystem::path& folder,
                                                 const std::tm& local) {
    ErrorOr<Workbook> workbook = content.Build();
    if (workbook.IsError())
        return Error{"No se pudo crear el libro de resultados: " + workbook.GetError().message};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return Error{"No se pudo crear la carpeta " + folder.string() + ": " +
                     SystemReason(error.value())};
    }
    const std::filesystem::path path = folder / FileName(local);
    TRY(Write(*workbook, path));
    return path;
}

Status ResultsFile::Write(const Workbook& workbook, const std::filesystem::path& path) {
    return AtomicFile::Write(path, [&](std::ostream& out) { return workbook.Write(out); },
                             // Exported to be shared: readable by others.
                             {.mode = 0644});
}

}  // namespace Brellix
