#pragma once

#include <span>
#include <string>

#include "records/Secuencia.h"

namespace Brellix {

// The trail of recent targets on the game screen: the module numbers of the last `limit`
// sequences, oldest first, with "..." in front when older ones were left out.
class SequenceTrail {
  public:
    static std::string Text(std::span<const Secuencia> secuencias, int limit);
};

}  // namespace Brellix
