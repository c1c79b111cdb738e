#pragma once

#include <string>
#include <string_view>

namespace Brellix {

// The secret a phone must present to join: 128 random bits as 32 lowercase hex digits, made
// anew each time the hub screen opens.
class PodToken {
  public:
    static PodToken Make();
    explicit PodToken(std::string text) : _text(std::move(text)) {}

    const std::string& Text() const { return _text; }
    // Compares in time independent of where the texts differ, so a guesser learns nothing.
    bool Matches(std::string_view presented) const;

  private:
    std::string _text;
};

}  // namespace Brellix
