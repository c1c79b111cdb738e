#pragma once

#include <cstdint>
#include <vector>

#include "history/SessionDigest.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

class HistoryStore;

// One athlete's sessions of every drill, oldest first, each read as its drill measures it, with
// the coach's choices of baseline.
class AthleteHistory {
  public:
    static ErrorOr<std::vector<SessionDigest>> Load(HistoryStore& store, std::int64_t athlete);
};

}  // namespace Brellix
