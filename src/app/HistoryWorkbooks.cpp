#include "app/HistoryWorkbooks.h"

#include <array>
#include <chrono>
#include <ctime>
#include <system_error>
#include <vector>

#include "history/Timestamp.h"
#include "platform/json/Json.h"
#include "results/ResultsFile.h"
#include "results/ResultsWorkbook.h"

namespace Brellix {

ErrorOr<std::filesystem::path> HistoryWorkbooks::Write(const SessionRecord& session,
                                                       std::span<const TrialRecord> trials,
                                                       const std::filesystem::path& folder) {
    std::vector<ResultRow> rows;
    rows.reserve(trials.size());
    for (const TrialRecord& t : trials)
        rows.emplace_back(t.AsSecuencia());
    // A duel keeps its players' names with its settings.
    std::array<std::string, 2> players;
    if (auto settings = Json::Parse(session.settings)) {
        const std::vector<Json> names = settings->Get("players").Items();
        for (std::size_t p = 0; p < players.size() && names.size() == players.size(); ++p)
            players[p] = names[p].AsString().value_or("");
    }
    ResultsWorkbook content(session.athlete, session.description,
                            std::to_string(session.layout.size()), std::move(rows), session.mode,
                            players);
    const Workbook workbook = TRY(content.Build());

    std::tm local{};
    const auto started = Timestamp::Parse(session.startedAt);
    const std::time_t at = std::chrono::system_clock::to_time_t(
        started.value_or(std::chrono::system_clock::time_point{}));
    localtime_r(&at, &local);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string name = ResultsFile::FileName(local);
    std::filesystem::path path = folder / name;
    for (int n = 2; std::filesystem::exists(path); ++n) {
        const std::string stem = std::filesystem::path(name).stem().string();
        path = folder / (stem + " (" + std::to_string(n) + ").xls");
    }
    TRY(ResultsFile::Write(workbook, path));
    return path;
}

}  // namespace Brellix
