#pragma once

#include <string>

#include "platform/engine/Engine.h"

namespace Brellix {

// Which store the screens keep the history in, and the club's server it syncs with: the running
// engine's setting. The program sets it as it starts, to the default file or to what its command
// line or settings say; empty keeps nothing (tests and tools that build screens of their own).
struct HistoryLocation {
    std::string store;  // a file path or a postgresql:// address
    std::string club;   // the club's PostgreSQL server; empty: none

    static HistoryLocation& Current() { return Engine::Current().Own<HistoryLocation>(); }
};

}  // namespace Brellix
