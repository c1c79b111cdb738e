#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace Brellix {

// The program's command line speaks Spanish: help headings, value kinds and error reasons.
// A command line that cannot be used ends with exit status 2 and one Spanish line on standard
// error; --help and --version print to standard output and end with 0.
class SpanishCommandLine {
  public:
    // Call on the top-level app before adding options or subcommands (they inherit it).
    static void Prepare(CLI::App& app, const std::string& version);

    // Parses; the exit status when the program must end now, none when it goes on.
    static std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv);

    // The Spanish reason for a parse error, one line, without the program's name.
    static std::string Reason(const CLI::ParseError& error);
};

}  // namespace Brellix
