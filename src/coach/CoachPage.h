#pragma once

#include <string_view>

namespace Brellix {

// The coach's console page and its assets, compiled into the program from src/coach/page.
class CoachPage {
  public:
    static std::string_view Html();
    static std::string_view Script();
    static std::string_view Style();
    static std::string_view Closed();
};

}  // namespace Brellix
