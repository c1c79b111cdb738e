#pragma once

#include <string>
#include <vector>

#include "records/Secuencia.h"

namespace Brellix {

// The trail of recent targets on the game screen: the module numbers of the last `limit`
// sequences, oldest first, with "..." in front when older ones were left out.
class SequenceTrail {
  public:
    static std::string Text(const std::vector<Secuencia>& secuencias, int limit);
};

}  // namespace Brellix
