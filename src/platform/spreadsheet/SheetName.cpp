#include "platform/spreadsheet/SheetName.h"

#include "platform/spreadsheet/BiffString.h"

namespace Brellix {

namespace {

// Simple case folding for the scripts sheet names are typed in (Latin, Greek, Cyrillic); other
// characters compare as they are.
char16_t Fold(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    if ((c >= 0x0100 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177))
        return static_cast<char16_t>(c | 1);
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E))
        return static_cast<char16_t>(c + (c & 1));
    if (c == 0x0178)
        return 0xFF;
    if ((c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) || (c >= 0x0410 && c <= 0x042F))
        return static_cast<char16_t>(c + 32);
    if (c >= 0x0400 && c <= 0x040F)
        return static_cast<char16_t>(c + 80);
    return c;
}

}  // namespace

std::u16string SheetName::Key(std::string_view name) {
    const BiffString text = BiffString::FromUtf8(name);
    std::u16string key(text.Length(), u'\0');
    for (std::size_t i = 0; i < text.Length(); ++i)
        key[i] = Fold(text.Unit(i));
    return key;
}

Status SheetName::Check(std::string_view name, const std::unordered_set<std::u16string>& existing) {
    const BiffString text = BiffString::FromUtf8(name);
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted.append(1, '"').append(name).append(1, '"');
    if (text.Length() == 0)
        return Error{"El nombre de la hoja está vacío"};
    if (text.Length() > MaxLength)
        return Error{"El nombre de la hoja " + quoted + " tiene más de 31 caracteres"};
    for (std::size_t i = 0; i < text.Length(); ++i) {
        switch (text.Unit(i)) {
            case u':':
            case u'\\':
            case u'/':
            case u'?':
            case u'*':
            case u'[':
            case u']':
                return Error{"El nombre de la hoja " + quoted +
                             " contiene un carácter no permitido (: \\ / ? * [ ])"};
            default:
                break;
        }
    }
    if (text.Unit(0) == u'\'' || text.Unit(text.Length() - 1) == u'\'')
        return Error{"El nombre de la hoja " + quoted + " empieza o termina con un apóstrofo"};
    const std::u16string key = Key(name);
    if (key == u"history")
        return Error{"El nombre de hoja " + quoted + " está reservado"};
    if (existing.contains(key))
        return Error{"Ya existe una hoja llamada " + quoted};
    return {};
}

}  // namespace Brellix
