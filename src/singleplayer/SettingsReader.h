#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Brellix {

// Reads typed settings out of a form's raw texts. The first failure stops the reading and leaves
// a Spanish description of it in Failure(), for the card modes' warning line.
class SettingsReader {
  public:
    explicit SettingsReader(const std::map<std::string, std::string>& values) : _values(values) {}

    // Each returns false, leaves `into` alone and sets Failure() when the key is missing or its
    // text does not read; after a failure every further read fails too.
    bool ReadInt(std::string_view key, std::int32_t& into);
    bool ReadBool(std::string_view key, bool& into);

    const std::string& Failure() const { return _failure; }

  private:
    const std::string* Find(std::string_view key);

    const std::map<std::string, std::string>& _values;
    std::string _failure;
};

}  // namespace Brellix
