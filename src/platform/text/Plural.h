#pragma once

#include <string>
#include <string_view>

namespace Brellix {

// A count with its noun in agreement, for every line that says how many of something there are:
// "1 módulo", "0 módulos", "3 toques equivocados".
class Plural {
  public:
    static std::string Count(long long n, std::string_view one, std::string_view many);
    // The noun alone, in agreement with `n`.
    static std::string_view Word(long long n, std::string_view one, std::string_view many) {
        return n == 1 || n == -1 ? one : many;
    }
};

}  // namespace Brellix
