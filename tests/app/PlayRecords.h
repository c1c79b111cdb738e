#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace Brellix::Testing {

// One "secuencia k: módulo n, status, mm:ss.fff (clock)" line of `brellix play`, followed in a
// duel by ", <player>".
struct PlayRecord {
    int nro;
    std::string status;
    double time;         // seconds; -1 for a failed sequence
    std::string clock;   // the mark of the clock that timed it; empty without a time
    std::string player;  // a duel's player; empty elsewhere
};

// The records in `play`'s output, in order; each line's sequence number must follow the last.
inline std::vector<PlayRecord> PlayRecords(const std::string& out) {
    static const std::regex line(
        R"(secuencia (\d+): módulo (\d+), ([^,]+), (?:(\d\d):(\d\d)\.(\d\d\d) \(([MCFT])\)|-)(?:, (.+))?)");
    std::vector<PlayRecord> records;
    std::istringstream lines(out);
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line))
            continue;
        EXPECT_EQ(std::stoul(m[1]), records.size() + 1) << text;
        double time =
            m[4].matched ? std::stoi(m[4]) * 60 + std::stoi(m[5]) + std::stoi(m[6]) / 1000.0 : -1;
        records.push_back({std::stoi(m[2]), m[3], time, m[7], m[8]});
    }
    return records;
}

}  // namespace Brellix::Testing
