#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

// The rules Excel applies to a sheet name: 1 to 31 characters, none of : \ / ? * [ ], no
// apostrophe at either end, not the reserved "History", and unique in the workbook ignoring case.
class SheetName {
  public:
    static constexpr std::size_t MaxLength = 31;

    // `existing` holds the Key of every sheet already in the workbook.
    static Status Check(std::string_view name, const std::unordered_set<std::u16string>& existing);
    // Equal for two names that count as the same sheet (case folded).
    static std::u16string Key(std::string_view name);
};

}  // namespace Brellix
