#pragma once

// Moved to the log, where every folder can use it; this name stays until no branch includes it.
#include "platform/log/RateLimitedLog.h"
