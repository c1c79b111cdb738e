#include "platform/spreadsheet/StyleTable.h"

#include <algorithm>

#include "platform/spreadsheet/RecordWriter.h"

namespace Brellix {

namespace {

constexpr std::uint16_t FONT = 0x0031;
constexpr std::uint16_t XF = 0x00E0;
constexpr std::uint16_t STYLE = 0x0293;

constexpr int DefaultFonts = 4;
constexpr std::uint16_t AutomaticFontColour = 0x7FFF;
constexpr std::uint16_t FontHeight = 200;  // twips: 10 points
constexpr std::uint16_t Regular = 400;
constexpr std::uint16_t Bold = 700;
constexpr std::string_view FontName = "Arial";

constexpr std::uint8_t ThinLine = 1;
constexpr std::uint8_t SolidFill = 1;
constexpr std::uint8_t AutomaticForeground = 0x40;
constexpr std::uint8_t AutomaticBackground = 0x41;
// "Use own" flags of a cell format: font, alignment, borders and fill; number format and
// protection come from the Normal style.
constexpr std::uint8_t OwnFontAlignBorderFill = 0x78;

bool InPalette(std::optional<std::uint8_t> colour) {
    return !colour || *colour <= CellStyle::Colour::Last;
}

// The format's fixed default formats: 0 is the Normal style, 1..14 the built-in styles, 15 the
// default cell format.
void WriteDefaultXf(RecordWriter& out, std::uint16_t font, bool style, std::uint8_t used) {
    out.Begin(XF);
    out.PutU16(font);
    out.PutU16(0);                        // number format: General
    out.PutU16(style ? 0xFFF5 : 0x0001);  // locked; style formats have no parent (0xFFF)
    out.PutU8(0x20);                      // bottom-aligned
    out.PutU8(0);
    out.PutU8(0);
    out.PutU8(used);
    out.PutU32(0);  // no borders
    out.PutU32(0);  // no fill
    out.PutU16(AutomaticForeground | (AutomaticBackground << 7));
    out.End();
}

}  // namespace

ErrorOr<CellStyle::Id> StyleTable::Add(const CellStyle& style) {
    if (!InPalette(style.fill) || !InPalette(style.font.colour))
        return Error{"Color fuera de la paleta del libro"};
    const auto found = std::find(_styles.begin(), _styles.end(), style);
    if (found != _styles.end())
        return CellStyle::Id{static_cast<std::uint16_t>(FirstCellXf + (found - _styles.begin()))};
    if (FirstCellXf + _styles.size() >= MaxStyles)
        return Error{"Demasiados estilos de celda en el libro"};
    _styleFonts.push_back(FontIndex(style.font));
    _styles.push_back(style);
    return CellStyle::Id{static_cast<std::uint16_t>(FirstCellXf + _styles.size() - 1)};
}

std::uint16_t StyleTable::FontIndex(const CellStyle::Font& font) {
    auto found = std::find(_fonts.begin(), _fonts.end(), font);
    std::size_t at = found - _fonts.begin();
    if (found == _fonts.end())
        _fonts.push_back(font);
    // Font index 4 does not exist in the format: the fifth FONT record is index 5.
    return static_cast<std::uint16_t>(DefaultFonts + 1 + at);
}

void StyleTable::Write(RecordWriter& out) const {
    for (int i = 0; i < DefaultFonts; ++i)
        WriteFont(out, CellStyle::Font{});
    for (const CellStyle::Font& font : _fonts)
        WriteFont(out, font);

    WriteDefaultXf(out, 0, true, 0x00);
    for (std::uint16_t i = 1; i <= 14; ++i)
        WriteDefaultXf(out, i <= 2 ? 1 : i <= 4 ? 2 : 0, true, 0xF4);
    WriteDefaultXf(out, 0, false, 0x00);
    for (std::size_t i = 0; i < _styles.size(); ++i)
        WriteXf(out, _styles[i], _styleFonts[i]);

    out.Begin(STYLE);  // the built-in Normal style, on format 0
    out.PutU16(0x8000);
    out.PutU8(0);
    out.PutU8(0xFF);
    out.End();
}

void StyleTable::WriteFont(RecordWriter& out, const CellStyle::Font& font) const {
    out.Begin(FONT);
    out.PutU16(FontHeight);
    // Bit 0 is the old bold flag: ignored by Excel, but some readers still look at it.
    out.PutU16(font.bold ? 0x0001 : 0);  // not italic, not struck out
    out.PutU16(font.colour ? *font.colour : AutomaticFontColour);
    out.PutU16(font.bold ? Bold : Regular);
    out.PutU16(0);  // neither superscript nor subscript
    out.PutU8(0);   // not underlined
    out.PutU8(0);   // family
    out.PutU8(0);   // character set
    out.PutU8(0);
    out.PutU8(static_cast<std::uint8_t>(FontName.size()));
    out.PutU8(0);  // compressed characters
    out.PutBytes(FontName);
    out.End();
}

void StyleTable::WriteXf(RecordWriter& out, const CellStyle& style, std::uint16_t font) const {
    const CellStyle::Borders& b = style.borders;
    const auto line = [](bool on) -> std::uint32_t { return on ? ThinLine : 0; };
    const auto colour = [](bool on) -> std::uint32_t { return on ? CellStyle::Colour::Black : 0; };

    out.Begin(XF);
    out.PutU16(font);
    out.PutU16(0);       // number format: General
    out.PutU16(0x0001);  // locked, parent format 0 (Normal)
    out.PutU8(static_cast<std::uint8_t>(static_cast<unsigned>(style.horizontal) |
                                        (style.wrap ? 0x08u : 0u) |
                                        (static_cast<unsigned>(style.vertical) << 4)));
    out.PutU8(0);  // no rotation
    out.PutU8(0);  // no indent
    out.PutU8(OwnFontAlignBorderFill);
    out.PutU32(line(b.left) | line(b.right) << 4 | line(b.top) << 8 | line(b.bottom) << 12 |
               colour(b.left) << 16 | colour(b.right) << 23);
    const std::uint32_t pattern = style.fill ? SolidFill : 0;
    out.PutU32(colour(b.top) | colour(b.bottom) << 7 | pattern << 26);
    const std::uint16_t foreground = style.fill ? *style.fill : AutomaticForeground;
    out.PutU16(static_cast<std::uint16_t>(foreground | (AutomaticBackground << 7)));
    out.End();
}

}  // namespace Brellix
