#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "link/Config.h"
#include "sim/VirtualPlayer.h"

namespace Brellix {

struct PlayOptions {
    // manual, colores, letras, numeros, ir-no-ir, todos, foco, memoria, duelo
    std::string mode = "colores";
    int modules = 4;
    std::optional<int> duration;  // seconds; the game ends by time (the default, 30 s)
    std::optional<int> count;     // or after this many sequences
    int timeout = 3;              // seconds a lit module waits for its touch
    int between = 1;              // seconds between sequences
    std::string exportDir;        // the results workbook and the layout picture go here
    std::string gamePicture;      // a picture of the game view during a sequence
    std::string truthPath;        // the virtual modules' own record of every touch
    bool timing = false;          // report the accuracy of the recorded times and the cost
    int fps = 60;
    std::optional<int> anticipationMs;   // false-start threshold; 0 turns the check off
    std::optional<int> noGoPercent;      // ir-no-ir: share of no-go lightings, 10-50 %
    std::optional<int> distractors;      // foco: distractor modules lit with the target
    std::optional<int> showMs;           // memoria: ms each module of the sequence stays lit
    std::array<std::string, 2> players;  // duelo: the two names; empty: the settings' default
    // duelo: the second player's reaction times, seconds; the first player's where unset.
    std::optional<double> rivalReactionMean, rivalReactionSd;
    double clockOffsetHours = 0;  // the hub's clock starts this far from zero
    std::optional<int> simulate;  // how many of the modules are virtual; default all
    double wait = 60;             // seconds to wait for the modules to connect
    std::uint32_t seed = 0;       // 0: a fresh one
    std::string history;          // keep the game in this history (a path or an address)
    std::string athlete;          // who played, for the history; empty: "Sin nombre"
    // The coach's console: served (and its address and code printed) when set; with coachStarts
    // the session pairs and lays out the board, then waits for a console to start the game, and
    // stays up `coachLinger` seconds after it ends (for the results and the trend).
    bool coach = false;
    bool coachStarts = false;
    double coachWait = 120;
    double coachLinger = 0;
    std::string coachPicture;  // a picture of the hub's console panel while the session waits
    VirtualPlayer::Settings player;
    Config::Settings link;
};

// Registers `play` on `app`: the hub run headless from pairing to results, against virtual
// modules in the same process (and real ones, when fewer are simulated).
CLI::App& AddPlayCommand(CLI::App& app, PlayOptions& options);

// The session; prints progress and one line per sequence on standard output. Returns 0, 1 when
// the session failed (the reason in Spanish on standard error) and 2 for unusable options.
int RunPlayCommand(const PlayOptions& options);

}  // namespace Brellix
