// Writes a results workbook with N generated sequences, the way the results screen saves one.
// The sequences come from a small fixed generator that bench/xlwt_workbook.py repeats exactly, so
// both programs write the same workbook.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "results/ResultsFile.h"
#include "results/ResultsWorkbook.h"

namespace {

// A linear congruential step: unsigned arithmetic wraps modulo 2^32 and the mask keeps 31 bits, so
// the sequence does not depend on the platform. From the seed 12345 it gives 1406932606,
// 654583775, 1449466924.
struct Generator {
    std::uint32_t state = 12345;
    std::uint32_t Next() {
        state = (state * 1103515245u + 12345u) & 0x7FFFFFFFu;
        return state;
    }
};

// The order and number of draws are part of the result: a failed row takes two numbers and a timed
// one three, so an extra draw would change the rows after it. The first row uses the three values
// above: 1406932606 % 16 + 1 is number 15, 654583775 % 10 is 5, which makes it a timed row, and
// 1449466924 % 3000 is 1924, giving a time of 2.124.
std::vector<Brellix::ResultRow> MakeRows(int count) {
    using Brellix::Secuencia;
    Generator random;
    std::vector<Brellix::ResultRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int nro = static_cast<int>(random.Next() % 16) + 1;
        const std::uint32_t kind = random.Next() % 10;
        if (kind == 0) {
            rows.emplace_back(Secuencia(nro, -1.0f, Secuencia::FailReason::Timeout));
        } else if (kind == 1) {
            rows.emplace_back(Secuencia(nro, -1.0f, Secuencia::FailReason::FailTouch));
        } else {
            const float time = 0.2f + static_cast<float>(random.Next() % 3000) / 1000.0f;
            rows.emplace_back(Secuencia(nro, time));
        }
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes a results workbook with generated sequences"};
    int rows = 10000;
    std::string out;
    app.add_option("--rows", rows, "number of sequences")->check(CLI::NonNegativeNumber);
    app.add_option("--out", out, "workbook file to write")->required();
    CLI11_PARSE(app, argc, argv);

    const auto start = std::chrono::steady_clock::now();
    Brellix::ResultsWorkbook content("Jugador de prueba",
                                     "Sesión de prueba con " + std::to_string(rows) + " secuencias",
                                     "16", MakeRows(rows));
    auto workbook = content.Build();
    if (workbook.IsError()) {
        std::fprintf(stderr, "%s\n", workbook.GetError().message.c_str());
        return 1;
    }
    const auto built = std::chrono::steady_clock::now();
    const Brellix::Status saved = Brellix::ResultsFile::Write(workbook.Value(), out);
    if (saved.IsError()) {
        std::fprintf(stderr, "%s\n", saved.GetError().message.c_str());
        return 1;
    }
    const auto done = std::chrono::steady_clock::now();
    const auto ms = [](auto a, auto b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    std::printf("rows=%d build_ms=%.3f write_ms=%.3f total_ms=%.3f bytes=%ju\n", rows,
                ms(start, built), ms(built, done), ms(start, done),
                static_cast<std::uintmax_t>(std::filesystem::file_size(out)));
    return 0;
}
