#pragma once

#include <string>

namespace Brellix {

// Which store the screens keep the history in: a file path or a postgresql:// address; empty keeps
// nothing (tests and tools that build screens in their own process). The program sets it once,
// to the default file or to what its command line says, and the club's server likewise.
class HistoryLocation {
  public:
    static std::string& Current() {
        static std::string location;
        return location;
    }
    // The club's PostgreSQL server the store syncs with; empty: none.
    static std::string& Club() {
        static std::string club;
        return club;
    }
};

}  // namespace Brellix
