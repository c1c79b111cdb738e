#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

namespace Brellix {

namespace {

// Recursive: a sink that logs (a file that cannot be rotated says so) goes through again
// from inside its own call instead of waiting for itself.
std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
}

void Escape(std::string& out, unsigned char byte) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 0xf];
}

// The length of the well-formed UTF-8 sequence at `text[i]` (2 to 4), or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0;  // no overlong forms
        if (lead == 0xed)
            high = 0x9f;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        if (lead == 0xf4)
            high = 0x8f;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xbf)
            return 0;
    return length;
}

}  // namespace

std::string_view LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARN";
        case LogLevel::Error:
            return "ERROR";
        case LogLevel::Detail:
            return "DETALLE";
    }
    return "?";
}

std::string Log::Clean(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte >= 0x20 && byte < 0x7f) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0x80 ? SequenceLength(line, i) : 0;
        // U+0080..U+009F (C2 80..C2 9F) are control codes too.
        const bool c1 =
            length == 2 && byte == 0xc2 && static_cast<unsigned char>(line[i + 1]) < 0xa0;
        if (length == 0 || c1) {
            Escape(out, byte);
            ++i;
            continue;
        }
        out.append(line.substr(i, length));
        i += length;
    }
    return out;
}

std::vector<Log::Entry>& Log::Sinks() {
    static std::vector<Entry> sinks;
    return sinks;
}

void Log::Write(LogLevel level, std::string_view line) {
    const std::string clean = Clean(line);
    std::lock_guard hold(Lock());
    auto& sinks = Sinks();
    if (sinks.empty()) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level).data(), clean.c_str());
        return;
    }
    // A sink may add or remove sinks; iterate over a copy.
    auto snapshot = sinks;
    for (auto& entry : snapshot)
        entry.sink(level, clean);
}

Log::SinkGuard::SinkGuard(Sink sink) {
    std::lock_guard hold(Lock());
    static int nextId = 0;
    _id = ++nextId;
    Sinks().push_back({_id, std::move(sink)});
}

Log::SinkGuard::~SinkGuard() {
    std::lock_guard hold(Lock());
    auto& sinks = Sinks();
    std::erase_if(sinks, [this](const Entry& e) { return e.id == _id; });
}

LogCapture::LogCapture()
    : _guard([this](LogLevel level, std::string_view text) {
          _lines.push_back({level, std::string(text)});
      }) {}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

int LogCapture::Count(std::string_view fragment) const {
    // Another thread's line may be arriving.
    std::lock_guard hold(Lock());
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace Brellix
