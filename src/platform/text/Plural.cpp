#include "platform/text/Plural.h"

namespace Brellix {

std::string Plural::Count(long long n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(Word(n, one, many));
}

}  // namespace Brellix
