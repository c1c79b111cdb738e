#pragma once

#include <string>
#include <string_view>

namespace Brellix {

// A name reduced for searching: lower case, without accents ("Núñez" and "nunez" match), so a coach
// finds an athlete however the name was typed.
class NameFold {
  public:
    static std::string Fold(std::string_view name);
    static bool StartsWith(std::string_view name, std::string_view prefix);
    static bool Contains(std::string_view name, std::string_view part);
};

}  // namespace Brellix
