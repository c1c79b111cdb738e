#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

// The frames a coach's console sends (JSON, one per WebSocket text frame), checked whole before
// anything reads them: docs/coach-console.md lists them. Values are checked for their type and
// their range here; whether the hub can do it now is the hub's to answer.
class CoachMessage {
  public:
    static constexpr std::size_t MaxLength = 1024;
    static constexpr std::size_t MaxNameBytes = 120;  // an athlete's name, UTF-8

    // A drill's settings as the console sends them; the hub checks them as its own panel does.
    struct Settings {
        std::optional<int> timeout, between, duration;  // whole seconds
        std::optional<bool> byCount;
        std::optional<int> count;
        std::optional<int> anticipationMs, noGoPercent, distractors, showMs;

        // A drill's own value by the key it is sent under ("noGoPercent"); none when it was not
        // sent or no drill's value has that key.
        std::optional<int> Own(std::string_view key) const;
    };

    struct Take {};  // asks for control
    struct Give {
        bool yes = false;
    };  // the holder's answer to a console asking for it
    struct Athlete {
        std::string name;
    };
    struct Start {
        std::string drill;
        Settings settings;
    };
    struct Pause {};
    struct Resume {};
    struct End {};
    struct Trend {};   // the athlete's trend in the chosen drill
    struct Report {};  // the athlete's PDF report
    using Command = std::variant<Take, Give, Athlete, Start, Pause, Resume, End, Trend, Report>;

    // The command of one frame; an error (in Spanish) for anything else.
    static ErrorOr<Command> Parse(std::string_view text);
    // The name of a command's type, as the frame carries it.
    static std::string_view TypeOf(const Command& command);
};

}  // namespace Brellix
