#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/text/Utf8.h"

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
        // Control codes (C0 and U+0080..U+009F) and malformed bytes are escaped.
        const Utf8::Character c = Utf8::At(line, i);
        if (!c.valid || c.code < 0xA0) {
            Escape(out, byte);
            ++i;
            continue;
        }
        out.append(line.substr(i, c.size));
        i += c.size;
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
