#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/engine/ErrorOr.h"
#include "platform/spreadsheet/Workbook.h"
#include "results/ResultsWorkbook.h"

namespace Brellix {

// Where and under which name the results workbook is saved: "Resultados dd_MM_yyyy_HH_mm_ss.xls"
// in a folder of the caller's (the share writes into the user's documents). A later save within
// the same second replaces the file.
class ResultsFile {
  public:
    // "Resultados " + day_month_year_hour_minutes_seconds (24-hour clock) + ".xls".
    static std::string FileName(const std::tm& local);
    // The layout picture saved with that workbook: "Tablero " + the same stamp + ".png".
    static std::string PictureName(const std::tm& local);
    static std::tm LocalNow();

    // Builds the workbook and saves it, whole or not at all, as FileName(local) in `folder`
    // (created if missing). Returns the full path of the file written.
    static ErrorOr<std::filesystem::path> Save(const ResultsWorkbook& content,
                                               const std::filesystem::path& folder,
                                               const std::tm& local);
    // Writes `workbook` under `path`, whole or not at all.
    static Status Write(const Workbook& workbook, const std::filesystem::path& path);
};

}  // namespace Brellix
