#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace Brellix {

// Checks of option values whose refusals are Spanish sentences, for every command line of the
// program. A refused value ends the program with exit status 2 and the sentence.
class OptionCheck {
  public:
    // A whole number from `low` to `high`.
    static CLI::Validator Whole(long long low, long long high);
    // A number (decimals allowed) from `low` to `high`.
    static CLI::Validator Number(double low, double high);
    // A number of at least zero.
    static CLI::Validator NotNegative();
    // One of `names`, exactly.
    static CLI::Validator OneOf(std::vector<std::string> names);
    // A dotted IPv4 address such as 127.255.255.255.
    static CLI::Validator Ipv4();
    // WIDTHxHEIGHT in pixels, each from 1 to 16384.
    static CLI::Validator Size();
    // Text that is well-formed UTF-8, as every name the program stores or shows must be.
    static CLI::Validator Utf8Text();
    // Any text that `valid` accepts; `form` says what is expected in the refusal.
    static CLI::Validator Form(std::string form, std::function<bool(const std::string&)> valid);
};

}  // namespace Brellix
