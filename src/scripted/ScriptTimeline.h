#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Brellix {

class Engine;

// The frames a window script counts: the engine's, less those a wait held it for. A wait
// (--wait-shown, --wait-hidden NAME@FRAME) holds the script before its frame until an object of
// that name is on the screen (or none is), so what the script does after a module's answer or a
// game's end comes after it however slow the machine is. A wait is bounded: one that outlasts
// `WaitLimit` seconds ends the run and says so in the log.
class ScriptTimeline {
  public:
    struct Wait {
        std::string object;
        std::uint64_t frame = 0;
        bool shown = true;  // for the object to be shown; else for none of that name to be
    };
    static constexpr double WaitLimit = 60;

    // "NAME@FRAME" with a frame from 1; nothing when the text is not of that form.
    static std::optional<Wait> Parse(const std::string& text, bool shown);

    // `end`: the script frame after which the run ends (0: the script never ends it).
    ScriptTimeline(std::vector<Wait> waits, std::uint64_t end)
        : _waits(std::move(waits)), _end(end) {}

    // A frame hook, run before the script's drivers: settles which script frame the frame to come
    // is, or that a wait holds it.
    void AfterFrame(Engine& engine);
    // The script frame the engine's frame to come is; nothing while a wait holds the script.
    std::optional<std::uint64_t> Coming() const {
        return _held || _ended ? std::nullopt : std::optional(_coming);
    }

  private:
    const Wait* Unmet(Engine& engine) const;

    std::vector<Wait> _waits;
    std::uint64_t _end;
    std::uint64_t _coming = 0;
    bool _held = false;
    bool _ended = false;
    double _heldSince = 0;
};

}  // namespace Brellix
