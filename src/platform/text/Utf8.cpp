#include "platform/text/Utf8.h"

#include <glib.h>

#include <memory>

namespace Brellix {

namespace {

using Bytes = unsigned char;

// The allowed range of the second byte after `lead`, and the sequence's length (0: no lead).
struct Lead {
    std::size_t length;
    Bytes low = 0x80, high = 0xBF;
};

Lead LeadOf(Bytes lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2};
    if (lead == 0xE0)
        return {3, 0xA0};  // below: overlong
    if (lead == 0xED)
        return {3, 0x80, 0x9F};  // above: surrogates
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3};
    if (lead == 0xF0)
        return {4, 0x90};  // below: overlong
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};  // above: beyond U+10FFFF
    return {0};  // continuation bytes, C0/C1 (always overlong), F5..FF (5/6-byte forms, too large)
}

// Letters that keep no mark to drop under decomposition but still have a plain base to match.
char32_t PlainBase(char32_t c) {
    switch (c) {
        case U'ø':
            return U'o';
        case U'æ':
            return U'a';
        case U'œ':
            return U'o';
        case U'ð':
        case U'đ':
            return U'd';
        case U'þ':
            return U't';
        case U'ł':
            return U'l';
        case U'ı':
            return U'i';
        default:
            return c;
    }
}

}  // namespace

Utf8::Character Utf8::At(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<Bytes>(text[at + k]); };
    const Bytes first = byte(0);
    if (first < 0x80)
        return {first, 1, true};
    const Lead lead = LeadOf(first);
    const Character malformed{Replacement, 1, false};
    if (lead.length == 0 || at + lead.length > text.size())
        return malformed;
    if (byte(1) < lead.low || byte(1) > lead.high)
        return malformed;
    char32_t code = first & (0x7F >> lead.length);
    for (std::size_t k = 1; k < lead.length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return malformed;
        code = (code << 6) | (byte(k) & 0x3F);
    }
    return {code, lead.length, true};
}

bool Utf8::IsValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Character c = At(text, i);
        if (!c.valid)
            return false;
        i += c.size;
    }
    return true;
}

std::string Utf8::MakeValid(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Character c = At(text, i);
        if (c.valid)
            out.append(text.substr(i, c.size));
        else
            Append(out, Replacement);
        i += c.size;
    }
    return out;
}

std::size_t Utf8::Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        i += At(text, i).size;
    return count;
}

std::string_view Utf8::TruncateBytes(std::string_view text, std::size_t bytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + At(text, end).size;
        if (next > bytes)
            break;
        end = next;
    }
    return text.substr(0, end);
}

std::string_view Utf8::TruncateCharacters(std::string_view text, std::size_t characters) {
    std::size_t end = 0;
    for (std::size_t n = 0; n < characters && end < text.size(); ++n)
        end += At(text, end).size;
    return text.substr(0, end);
}

void Utf8::Append(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = Replacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8::Fold(std::string_view text) {
    const std::string valid = MakeValid(text);
    // Case first, so that upper-case letters decompose the same way as their lower-case forms.
    std::unique_ptr<gchar, decltype(&g_free)> folded(
        g_utf8_casefold(valid.data(), static_cast<gssize>(valid.size())), g_free);
    std::unique_ptr<gchar, decltype(&g_free)> decomposed(
        g_utf8_normalize(folded.get(), -1, G_NORMALIZE_NFKD), g_free);
    std::string out;
    out.reserve(valid.size());
    const std::string_view plain = decomposed ? decomposed.get() : folded.get();
    for (std::size_t i = 0; i < plain.size();) {
        const Character c = At(plain, i);
        i += c.size;
        if (g_unichar_ismark(c.code))
            continue;
        Append(out, PlainBase(c.code));
    }
    return out;
}

}  // namespace Brellix
