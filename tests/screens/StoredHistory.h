#pragma once

#include <filesystem>
#include <vector>

#include "history/SessionRecord.h"
#include "history/TrialRecord.h"

namespace Brellix::Testing {

// What a history file holds, read in a file of its own: the store's error type and the
// workbook's, which the hub screen's headers bring, cannot meet in one file.
struct StoredHistory {
    std::vector<SessionRecord> sessions;
    std::vector<std::vector<TrialRecord>> trials;  // per session, in order
    int athletes = 0;

    // Empty when the file cannot be read as a history.
    static StoredHistory Read(const std::filesystem::path& path);
};

}  // namespace Brellix::Testing
