#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Brellix {

// Pictures of given frames (--capture FILE@FRAME, from the current folder), asked of
// the front end's screen capture just before their frame, which then writes them as PNG files.
class ScriptedCaptures {
  public:
    struct Capture {
        std::string file;
        std::uint64_t frame = 0;
    };

    // "FILE@FRAME" with a frame from 1; nothing when the text is not of that form.
    static std::optional<Capture> Parse(const std::string& text);

    explicit ScriptedCaptures(std::vector<Capture> captures) : _captures(std::move(captures)) {}

    // A frame hook: asks for the pictures of the script frame to come.
    void AfterFrame(std::uint64_t coming);

  private:
    std::vector<Capture> _captures;
};

}  // namespace Brellix
