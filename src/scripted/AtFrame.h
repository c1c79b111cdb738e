#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace Brellix {

// "TEXT@FRAME" split at its last '@', the text not empty and the frame a whole number from 1 (what
// a capture's file and a wait's object are given with); nothing when it is not of that form.
inline std::optional<std::pair<std::string, std::uint64_t>> SplitAtFrame(const std::string& text) {
    auto at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == text.size())
        return std::nullopt;
    unsigned long long frame = 0;
    char end = 0;
    if (std::sscanf(text.c_str() + at + 1, "%llu%c", &frame, &end) != 1 || frame == 0)
        return std::nullopt;
    return std::pair{text.substr(0, at), static_cast<std::uint64_t>(frame)};
}

}  // namespace Brellix
