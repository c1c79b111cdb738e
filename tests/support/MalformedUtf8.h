#pragma once

#include <string>

namespace Brellix::Testing {

// Bytes from outside that are not UTF-8, each with what it becomes when every malformed byte is
// replaced by U+FFFD. Every boundary that takes text from outside is checked against all of them.
struct MalformedUtf8 {
    const char* what;
    std::string bytes;
    std::string valid;
};

inline const std::string Fffd = "\xEF\xBF\xBD";

inline const MalformedUtf8 MalformedUtf8Inputs[] = {
    {"overlong slash",
     "a\xC0\xAF"
     "b",
     "a" + Fffd + Fffd + "b"},
    {"overlong three-byte NUL", "\xE0\x80\x80", Fffd + Fffd + Fffd},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", Fffd + Fffd + Fffd + Fffd},
    {"lead surrogate", "\xED\xA0\x80", Fffd + Fffd + Fffd},
    {"trail surrogate", "x\xED\xBF\xBFy", "x" + Fffd + Fffd + Fffd + "y"},
    {"truncated two-byte at the end", "Ana\xC3", "Ana" + Fffd},
    {"truncated three-byte",
     "\xE2\x82"
     "A",
     Fffd + Fffd + "A"},
    {"truncated four-byte at the end", "\xF0\x9F\x98", Fffd + Fffd + Fffd},
    {"stray continuation",
     "\x80"
     "abc\xBF",
     Fffd + "abc" + Fffd},
    {"five-byte form", "\xF8\x88\x80\x80\x80", Fffd + Fffd + Fffd + Fffd + Fffd},
    {"six-byte form", "\xFC\x84\x80\x80\x80\x80", Fffd + Fffd + Fffd + Fffd + Fffd + Fffd},
    {"above U+10FFFF", "\xF4\x90\x80\x80", Fffd + Fffd + Fffd + Fffd},
    {"F5 lead", "\xF5\x80\x80\x80", Fffd + Fffd + Fffd + Fffd},
    {"Latin-1 byte", "Ana\xFF", "Ana" + Fffd},
    {"lead followed by ASCII",
     "\xC3"
     "A",
     Fffd + "A"},
};

}  // namespace Brellix::Testing
