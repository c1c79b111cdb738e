#pragma once

#include <cstdint>

namespace Brellix {

// The code of a link message (its low 4 bits).
enum class NetCode : std::uint8_t {
    None = 0,
    Request = 1,   // the data byte of a discovery request, never a message
    Response = 2,  // the data byte of a discovery response, never a message
    Pairing = 3,
    Correct = 4,
    Tint = 5,
    ColorGame = 6,
    LetterGame = 7,
    NumberGame = 8,
};

}  // namespace Brellix
