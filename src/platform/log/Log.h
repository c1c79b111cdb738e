#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

// Detail: what a library or the system said (often in English), for whoever reads the log file;
// people are told in a Spanish line of our own, and never see it on standard error.
enum class LogLevel { Info, Warning, Error, Detail };

std::string_view LevelName(LogLevel level);

// The application log: single lines with a level. Lines go to every sink in the order the sinks
// were added; with no sink they go to standard error. Any thread may write (the virtual modules
// log from theirs): a line reaches the sinks whole, one line at a time. A line never carries a
// control character or broken UTF-8, whatever text from outside it quotes.
class Log {
  public:
    // Called with each line, one call at a time; a sink may itself log (that line is passed on
    // from inside the call) and may add or remove sinks.
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Detail(std::string_view line) { Write(LogLevel::Detail, line); }
    static void Write(LogLevel level, std::string_view line);
    // Logs the error as a warning when `status` carries one, for a failure no screen shows.
    static void WarningIf(const Status& status) {
        if (status.IsError())
            Warning(status.GetError().message);
    }

    // `line` as one printable line: control characters (a newline, an escape sequence, C1
    // codes) and bytes that are not UTF-8 are written as \xNN.
    static std::string Clean(std::string_view line);

    // Adds a sink for the lifetime of the returned guard.
    class SinkGuard {
      public:
        explicit SinkGuard(Sink sink);
        ~SinkGuard();
        SinkGuard(const SinkGuard&) = delete;
        SinkGuard& operator=(const SinkGuard&) = delete;

      private:
        int _id;
    };

  private:
    struct Entry {
        int id;
        Sink sink;
    };
    static std::vector<Entry>& Sinks();
};

// Collects log lines while it lives; tests read them back (Contains and Count even while another
// thread logs; Lines once the writers are done).
class LogCapture {
  public:
    LogCapture();
    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;

  private:
    std::vector<Line> _lines;
    Log::SinkGuard _guard;
};

}  // namespace Brellix
