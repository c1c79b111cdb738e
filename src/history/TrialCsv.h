#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/SessionRecord.h"
#include "history/TrialRecord.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

// Sessions as a CSV file (RFC 4180: comma-separated, CRLF line ends, a field quoted when it holds
// a comma, a quote or a line break; UTF-8 without a byte-order mark). One row per trial, each
// carrying its session's columns; a session without trials gets one row with the trial columns
// empty. Unknown numbers are empty fields. Numbers are written in their shortest exact form, so
// reading a file back gives every value bit for bit. docs/history.md lists the columns.
class TrialCsv {
  public:
    struct Session {
        SessionRecord session;
        std::vector<TrialRecord> trials;
    };

    static const std::vector<std::string_view>& Columns();
    static std::string Write(const std::vector<Session>& sessions);
    // A file written by Write (or by hand in its columns), sessions in the order first seen.
    static ErrorOr<std::vector<Session>> Read(std::string_view text);
};

}  // namespace Brellix
