// Saves a results workbook described by a JSON case file, for the workbook checker:
// {"nombre", "descripcion", "cantModulos",
//  "secuencias": [[nro, time, failReason (, clock, uncertaintyMs, rttMs, frameTime (, set
//  (, position, length (, player))))], ...], "players": [name A, name B] (optional),
//  "mode": the drill's name (optional, none by default),
//  "folder", "date": [year, month, day, hour, minute, second]}. Prints the path written.
#include <array>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/json/Json.h"
#include "records/DrillFacts.h"
#include "results/ResultsFile.h"

namespace {

using Brellix::Json;

// Case files are ours: a missing or mistyped value reads as zero and shows in the checker.
int Int(const Json& item) {
    return static_cast<int>(item.AsInteger().value_or(0));
}
double Real(const Json& item) {
    return item.AsNumber().value_or(0);
}

}  // namespace

int main(int argc, char** argv) {
    using Brellix::Secuencia;
    if (argc != 2) {
        std::cerr << "usage: results_workbook_tool CASE.json\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = Json::Parse(text.str());
    if (parsed.IsError()) {
        std::cerr << argv[1] << ": " << parsed.GetError().message << "\n";
        return 2;
    }
    const Json& request = *parsed;

    std::vector<Brellix::ResultRow> rows;
    for (const Json& row : request.Get("secuencias").Items()) {
        const std::vector<Json> s = row.Items();
        if (s.size() < 3) {
            std::cerr << "a sequence needs nro, time and failReason\n";
            return 2;
        }
        Secuencia secuencia(Int(s[0]), Real(s[1]), static_cast<Secuencia::FailReason>(Int(s[2])));
        if (s.size() > 6) {
            secuencia.clock = static_cast<Secuencia::Clock>(Int(s[3]));
            secuencia.uncertaintyMs = Real(s[4]);
            secuencia.rttMs = Real(s[5]);
            secuencia.frameTime = Real(s[6]);
        }
        if (s.size() > 7)
            secuencia.round = Int(s[7]);
        if (s.size() > 9) {
            secuencia.position = Int(s[8]);
            secuencia.length = Int(s[9]);
        }
        if (s.size() > 10)
            secuencia.player = Int(s[10]);
        if (s.size() > 11)
            secuencia.virtualModule = Int(s[11]) != 0;
        rows.emplace_back(secuencia);
    }
    std::array<std::string, 2> players;
    const std::vector<Json> names = request.Get("players").Items();
    for (std::size_t p = 0; p < names.size() && p < players.size(); ++p)
        players[p] = names[p].AsString().value_or("");
    const Brellix::DrillFacts* drill =
        Brellix::DrillCatalog::Named(request.String("mode").value_or(""));
    const Brellix::ResultsWorkbook content(
        request.String("nombre").value_or(""), request.String("descripcion").value_or(""),
        request.String("cantModulos").value_or(""), std::move(rows),
        drill ? drill->mode : Brellix::GameMode::None, players);
    const std::vector<Json> d = request.Get("date").Items();
    if (d.size() != 6) {
        std::cerr << "\"date\" needs six numbers\n";
        return 2;
    }
    std::tm local{};
    local.tm_year = Int(d[0]) - 1900;
    local.tm_mon = Int(d[1]) - 1;
    local.tm_mday = Int(d[2]);
    local.tm_hour = Int(d[3]);
    local.tm_min = Int(d[4]);
    local.tm_sec = Int(d[5]);

    const auto saved =
        Brellix::ResultsFile::Save(content, request.String("folder").value_or(""), local);
    if (saved.IsError()) {
        std::cerr << saved.GetError().message << "\n";
        return 1;
    }
    std::cout << saved.Value().string() << "\n";
    return 0;
}
