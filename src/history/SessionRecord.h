#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/GameMode.h"

namespace Brellix {

// Where one module's tile stood on the layout board during a session.
struct TilePlace {
    int module = 0;
    double x = 0, y = 0;
    bool operator==(const TilePlace&) const = default;
};

// One stored game: who played what, with which settings, on which layout, and when. A session
// without an end time was interrupted (the program stopped before the game ended).
struct SessionRecord {
    std::int64_t id = 0;  // the store's own key; 0 before it is stored
    std::string uid;      // the same in every store and file the session travels to
    std::string athlete;
    GameMode mode = GameMode::None;
    std::string settings = "{}";  // JSON object, as the settings panel gave them
    std::vector<TilePlace> layout;
    std::string description;
    std::string startedAt;  // Timestamp format
    std::string endedAt;    // empty while running, or when interrupted
    double totalSeconds = -1;
    std::string programVersion;
    std::string picturePath;
    std::string hub;  // the machine that recorded it

    bool interrupted() const { return endedAt.empty(); }
    bool operator==(const SessionRecord&) const = default;
};

// A session as a list shows it: its trials counted and averaged.
struct SessionSummary {
    std::int64_t id = 0;
    GameMode mode = GameMode::None;
    std::string startedAt, endedAt;
    int trials = 0;
    int correct = 0;        // right outcomes: correct touches and no-go lightings let pass
    int judged = 0;         // trials that count for accuracy: the athlete's own outcomes
    double meanMs = -1;     // mean reaction time of the correct touches; -1 without any
    double accuracy = -1;   // correct / judged; -1 without any judged trial
    int virtualTrials = 0;  // played on virtual modules: a demonstration, not the athlete

    bool interrupted() const { return endedAt.empty(); }
    bool demonstration() const { return virtualTrials > 0; }
};

// An athlete as the list of athletes shows them.
struct AthleteSummary {
    std::int64_t id = 0;
    std::string name;
    int sessions = 0;
    std::string lastStartedAt;  // empty without sessions
};

}  // namespace Brellix
