#pragma once

#include <CLI/CLI.hpp>

#include "link/Config.h"

namespace Brellix {

// The link settings on a command line: --port, --key, --broadcast, --bind-port. The key can also
// come from BRELLIX_LINK_KEY, so it need not be visible in the process list. Every value is
// checked as it is read (the key's length and characters included).
void AddLinkOptions(CLI::App& app, Config::Settings& settings);

// Puts the link options (and the pod options, where `app` has them) that were given on `app` (on
// its command line or in the environment) from `given` into `settings`, leaving the others as
// they are (from the settings file).
void ApplyGivenLinkOptions(const CLI::App& app, const Config::Settings& given,
                           Config::Settings& settings);

// The check of a connection key, for any option that sets one.
CLI::Validator ConnectionKeyCheck();

}  // namespace Brellix
