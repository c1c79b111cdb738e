#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/spreadsheet/Status.h"

namespace Brellix {

// The rules Excel applies to a sheet name: 1 to 31 characters, none of : \ / ? * [ ], no
// apostrophe at either end, not the reserved "History", and unique in the workbook ignoring case.
class SheetName {
  public:
    static constexpr std::size_t MaxLength = 31;

    static Status Check(std::string_view name, const std::vector<std::string>& existing);
    // Whether two names count as the same sheet.
    static bool SameName(std::string_view a, std::string_view b);
};

}  // namespace Brellix
