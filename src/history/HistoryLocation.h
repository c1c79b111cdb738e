#pragma once

#include <string>

namespace Brellix {

// Which store the screens keep the history in: empty for the default file, a path, or a
// postgresql:// address. Set once by the program from its command line or settings.
class HistoryLocation {
  public:
    static std::string& Current() {
        static std::string location;
        return location;
    }
};

}  // namespace Brellix
