#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Brellix {

// Text in the form BIFF8 stores it: a count of UTF-16 code units and the characters, one byte
// each when every character is in U+0000..U+00FF ("compressed"), UTF-16LE otherwise.
// Built from UTF-8; malformed UTF-8 sequences become U+FFFD so no input can corrupt a file.
class BiffString {
  public:
    static BiffString FromUtf8(std::string_view utf8);

    // Number of UTF-16 code units: the character count the format stores.
    std::size_t Length() const { return _length; }
    bool IsWide() const { return _wide; }
    // The character bytes: Length() bytes when compressed, 2 * Length() when wide.
    const std::string& Characters() const { return _characters; }
    std::size_t BytesPerCharacter() const { return _wide ? 2 : 1; }
    // The UTF-16 code unit at `index`.
    char16_t Unit(std::size_t index) const {
        const auto low = static_cast<unsigned char>(_characters[index * BytesPerCharacter()]);
        if (!_wide)
            return low;
        return static_cast<char16_t>(low | static_cast<unsigned char>(_characters[index * 2 + 1])
                                               << 8);
    }
    // The flag byte that follows the count.
    std::uint8_t Flags() const { return _wide ? 0x01 : 0x00; }

  private:
    std::size_t _length = 0;
    bool _wide = false;
    std::string _characters;
};

}  // namespace Brellix
