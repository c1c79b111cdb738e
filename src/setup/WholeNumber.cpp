#include "setup/WholeNumber.h"

#include <cstdlib>

namespace Brellix {

std::string WholeNumber::TwoDigits(int value) {
    std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

}  // namespace Brellix
