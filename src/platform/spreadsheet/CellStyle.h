#pragma once

#include <cstdint>
#include <optional>

namespace Brellix {

// How a cell looks: borders, alignment, wrapping, fill and font. A plain value; the workbook turns
// each distinct one into one format record, however many cells use it.
struct CellStyle {
    // Indices of the format's standard colour palette (no palette record needed for these).
    struct Colour {
        static constexpr std::uint8_t Black = 8;
        static constexpr std::uint8_t White = 9;
        static constexpr std::uint8_t Blue = 12;
        static constexpr std::uint8_t Grey25 = 22;
        static constexpr std::uint8_t Last = 63;  // highest palette index
    };

    enum class Horizontal : std::uint8_t { General = 0, Left = 1, Centre = 2, Right = 3 };
    enum class Vertical : std::uint8_t { Top = 0, Centre = 1, Bottom = 2 };

    // Thin black lines on the chosen sides.
    struct Borders {
        bool left = false;
        bool right = false;
        bool top = false;
        bool bottom = false;
        static Borders All() { return {true, true, true, true}; }
        bool operator==(const Borders&) const = default;
    };

    // The workbook's default face and size; only weight and colour vary.
    struct Font {
        bool bold = false;
        std::optional<std::uint8_t> colour;  // palette index; none = the reader's automatic colour
        bool operator==(const Font&) const = default;
    };

    // What the workbook hands back for a registered style; cells carry it.
    struct Id {
        std::uint16_t xf = 15;  // the default cell format
        bool operator==(const Id&) const = default;
    };

    Borders borders;
    Horizontal horizontal = Horizontal::General;
    Vertical vertical = Vertical::Bottom;
    bool wrap = false;
    std::optional<std::uint8_t> fill;  // solid fill in this palette colour; none = no fill
    Font font;

    bool operator==(const CellStyle&) const = default;
};

}  // namespace Brellix
