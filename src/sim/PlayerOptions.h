#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>

#include "sim/VirtualPlayer.h"

namespace Brellix {

// The virtual player on a command line: --seed and how it reacts (--reaction-mean, --reaction-sd,
// --reaction-min, --wrong, --miss).
void AddPlayerOptions(CLI::App& app, std::uint32_t& seed, VirtualPlayer::Settings& player);

}  // namespace Brellix
