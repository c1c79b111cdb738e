#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Brellix {

std::string_view LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARN";
        case LogLevel::Error:
            return "ERROR";
    }
    return "?";
}

std::vector<Log::Entry>& Log::Sinks() {
    static std::vector<Entry> sinks;
    return sinks;
}

void Log::Write(LogLevel level, std::string_view line) {
    auto& sinks = Sinks();
    if (sinks.empty()) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level).data(), static_cast<int>(line.size()),
                     line.data());
        return;
    }
    // A sink may add or remove sinks; iterate over a copy.
    auto snapshot = sinks;
    for (auto& entry : snapshot)
        entry.sink(level, line);
}

Log::SinkGuard::SinkGuard(Sink sink) {
    static int nextId = 0;
    _id = ++nextId;
    Sinks().push_back({_id, std::move(sink)});
}

Log::SinkGuard::~SinkGuard() {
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
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace Brellix
