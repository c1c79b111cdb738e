#pragma once

#include <filesystem>

#include "platform/engine/ErrorOr.h"
#include "report/AthleteReport.h"

namespace Brellix {

// An athlete's report as an A4 PDF (cairo): the first page the athlete's, with the trend of the
// drill they played last drawn over its dates inside the band of the smallest real change, and
// the report's sentences; the second the squad's. The file is readable by its owner only.
class ReportPdf {
  public:
    static Status Write(const AthleteReport& report, const std::filesystem::path& path);
    // Frees the font caches cairo and fontconfig keep for the process's life, so a leak checker
    // sees none at exit; no report may be written afterwards.
    static void ReleaseFonts();
};

}  // namespace Brellix
