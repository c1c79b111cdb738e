#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "history/Database.h"
#include "history/SessionRecord.h"
#include "history/TrialRecord.h"

namespace Brellix::Testing {

// A folder of its own for one test, removed afterwards.
struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& tag) {
        path = std::filesystem::temp_directory_path() /
               ("brellix-history-" + tag + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline SessionRecord MakeSession(std::string athlete, GameMode mode, std::string startedAt) {
    SessionRecord s;
    s.athlete = std::move(athlete);
    s.mode = mode;
    s.settings = R"({"timeout_s":3,"between_s":1})";
    s.layout = {{1, 100, 300}, {2, 620, 300}, {3, 360.5, 900.25}};
    s.description = "Prueba, con \"comillas\"\ny salto";
    s.startedAt = std::move(startedAt);
    s.programVersion = "0.1";
    s.picturePath = "/tmp/arenero.png";
    s.hub = "central-1";
    return s;
}

// Trials with every kind of outcome and provenance, times that need all their digits.
inline std::vector<TrialRecord> MakeTrials(int count) {
    std::vector<TrialRecord> trials;
    for (int i = 1; i <= count; ++i) {
        TrialRecord t;
        t.sequence = i;
        t.module = i % 3 + 1;
        t.tileX = t.module == 1 ? 100 : t.module == 2 ? 620 : 360.5;
        t.tileY = t.module == 3 ? 900.25 : 300;
        t.symbol = i % 2 ? "#009E73" : "Ñ";
        t.status = static_cast<Secuencia::FailReason>(i % 6);
        t.timeMs = t.status == Secuencia::FailReason::None ? 300 + i * 0.1 + 1.0 / 3 : -1;
        t.clock = static_cast<Secuencia::Clock>(i % 4);
        t.frameTimeMs = i % 2 ? 301.0 / 7 : -1;
        t.hubTimeMs = i % 2 ? -1 : 299.0 / 7;
        t.rttMs = i % 3 ? 2.5 : -1;
        t.uncertaintyMs = i % 3 ? 1.0 / 9 : -1;
        t.elapsedSeconds = i * 1.7;
        t.player = i % 3;  // a duel's 1 and 2 among a solo game's 0
        t.set = i % 2 ? -1 : i / 2;
        t.position = i % 5;
        t.length = t.position ? 4 + i % 3 : 0;
        t.virtualModule = i % 4 == 0;  // a demonstration module among hardware
        trials.push_back(t);
    }
    return trials;
}

// What a store holds of each session, by uid: its trials counted, and a checksum of every
// column of every trial in sequence order, so a trial missing, doubled or changed shows.
struct SessionTally {
    std::int64_t trials = 0;
    std::uint64_t checksum = 1469598103934665603ull;
    bool operator==(const SessionTally&) const = default;
};

inline std::map<std::string, SessionTally> Tallies(Database& db) {
    std::map<std::string, SessionTally> out;
    auto rows = db.Query(
        "SELECT s.uid, t.sequence, t.module, t.tile_x, t.tile_y, t.symbol, t.status, t.time_ms, "
        "t.clock, t.frame_time_ms, t.hub_time_ms, t.rtt_ms, t.uncertainty_ms, t.elapsed_s, "
        "t.player, t.set_number, t.position, t.set_length, t.virtual_module FROM sessions s LEFT "
        "JOIN trials t ON "
        "t.session_id = s.id ORDER BY s.uid, t.sequence");
    EXPECT_FALSE(rows.IsError()) << rows.GetError().message;
    if (rows.IsError())
        return out;
    for (const SqlRow& row : *rows) {
        SessionTally& tally = out[row.Text(0)];
        if (row.IsNull(1))
            continue;  // a session without trials
        ++tally.trials;
        for (std::size_t c = 1; c < row.values.size(); ++c) {
            const std::string text = std::visit(
                [](const auto& v) -> std::string {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::monostate>)
                        return "null";
                    else if constexpr (std::is_same_v<T, std::string>)
                        return v;
                    else if constexpr (std::is_same_v<T, double>) {
                        char digits[32];  // a whole real reads back the same from either store
                        auto [end, error] = std::to_chars(digits, digits + sizeof digits, v);
                        return std::string(digits, end);
                    } else
                        return std::to_string(v);
                },
                row.values[c]);
            for (unsigned char byte : text + "|")
                tally.checksum = (tally.checksum ^ byte) * 1099511628211ull;
        }
    }
    return out;
}

}  // namespace Brellix::Testing
