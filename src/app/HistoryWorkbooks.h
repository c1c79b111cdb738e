#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "history/SessionRecord.h"
#include "history/TrialRecord.h"

namespace Brellix {

// A stored session as the results workbook the results panel shares: the athlete as the name,
// the description, one row per trial, a sheet per module of the layout. (Kept apart from the
// store's code: the workbook writer has a Status type of its own.)
class HistoryWorkbooks {
  public:
    // Writes "Resultados dd_MM_yyyy_HH_mm_ss.xls" (the session's local start time; " (2)" and so
    // on when that name is taken) into `folder`. Returns why it could not, or the file written.
    static std::optional<std::string> Write(const SessionRecord& session,
                                            std::span<const TrialRecord> trials,
                                            const std::filesystem::path& folder,
                                            std::filesystem::path* written = nullptr);
};

}  // namespace Brellix
