#pragma once

#include "link/Config.h"

namespace Brellix::Testing {

// The link's settings as a fresh program has them, but with the phones' page off: a test that
// opens the hub screen must not listen on every interface of the machine. Tests of the page turn
// it on themselves, on loopback.
inline void ResetLinkSettings() {
    Config::Reset();
    Config::Current().podsPort = 0;
}

}  // namespace Brellix::Testing
