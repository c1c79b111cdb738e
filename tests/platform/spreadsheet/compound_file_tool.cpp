// Writes a compound file holding one stream of N pattern bytes, for the container checker.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include "platform/spreadsheet/CompoundFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: compound_file_tool BYTES FILE\n";
        return 2;
    }
    const std::size_t size = std::strtoull(argv[1], nullptr, 10);
    std::vector<std::uint8_t> stream(size);
    for (std::size_t i = 0; i < size; ++i)
        stream[i] = static_cast<std::uint8_t>(i * 7 % 251);
    std::ofstream out(argv[2], std::ios::binary);
    const Brellix::Status done = Brellix::CompoundFile::Write(out, "Workbook", stream);
    out.close();
    if (done.IsError() || !out) {
        std::cerr << done.GetError().message << "\n";
        return 1;
    }
    return 0;
}
