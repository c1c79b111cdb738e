#pragma once

#include <gtest/gtest.h>

#include "report/ReportPdf.h"

// A test binary that draws reports frees the font caches before it ends, as the program does at
// exit, so the leak checker of the sanitized build sees only what a report itself left.
namespace Brellix::Testing {

class ReleaseReportFontsAtExit : public ::testing::Environment {
  public:
    void TearDown() override { ReportPdf::ReleaseFonts(); }
};

inline const auto* const releaseReportFonts =
    ::testing::AddGlobalTestEnvironment(new ReleaseReportFontsAtExit);

}  // namespace Brellix::Testing
