// Saves a results workbook described by a JSON case file, for the workbook checker:
// {"nombre", "descripcion", "cantModulos",
//  "secuencias": [[nro, time, failReason (, clock, uncertaintyMs, rttMs, frameTime (, set))], ...],
//  "folder", "date": [year, month, day, hour, minute, second]}. Prints the path written.
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>

#include "results/ResultsFile.h"

int main(int argc, char** argv) {
    using Brellix::Secuencia;
    if (argc != 2) {
        std::cerr << "usage: results_workbook_tool CASE.json\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    const nlohmann::json request = nlohmann::json::parse(in);

    std::vector<Brellix::ResultRow> rows;
    for (const auto& s : request.at("secuencias")) {
        Secuencia secuencia(s.at(0).get<int>(), s.at(1).get<double>(),
                            static_cast<Secuencia::FailReason>(s.at(2).get<int>()));
        if (s.size() > 3) {
            secuencia.clock = static_cast<Secuencia::Clock>(s.at(3).get<int>());
            secuencia.uncertaintyMs = s.at(4).get<double>();
            secuencia.rttMs = s.at(5).get<double>();
            secuencia.frameTime = s.at(6).get<double>();
        }
        if (s.size() > 7)
            secuencia.round = s.at(7).get<int>();
        rows.emplace_back(secuencia);
    }
    const Brellix::ResultsWorkbook content(
        request.at("nombre").get<std::string>(), request.at("descripcion").get<std::string>(),
        request.at("cantModulos").get<std::string>(), std::move(rows));
    const auto& d = request.at("date");
    std::tm local{};
    local.tm_year = d.at(0).get<int>() - 1900;
    local.tm_mon = d.at(1).get<int>() - 1;
    local.tm_mday = d.at(2).get<int>();
    local.tm_hour = d.at(3).get<int>();
    local.tm_min = d.at(4).get<int>();
    local.tm_sec = d.at(5).get<int>();

    const auto saved =
        Brellix::ResultsFile::Save(content, request.at("folder").get<std::string>(), local);
    if (saved.IsError()) {
        std::cerr << saved.GetError().message << "\n";
        return 1;
    }
    std::cout << saved.Value().string() << "\n";
    return 0;
}
