#pragma once

#include <filesystem>
#include <span>

#include "history/SessionRecord.h"
#include "history/TrialRecord.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

// A stored session as the results workbook the results panel shares: the athlete as the name,
// the description, one row per trial, a sheet per module of the layout.
class HistoryWorkbooks {
  public:
    // Writes "Resultados dd_MM_yyyy_HH_mm_ss.xls" (the session's local start time; " (2)" and so
    // on when that name is taken) into `folder`. Returns the file written.
    static ErrorOr<std::filesystem::path> Write(const SessionRecord& session,
                                                std::span<const TrialRecord> trials,
                                                const std::filesystem::path& folder);
};

}  // namespace Brellix
