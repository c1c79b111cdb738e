#pragma once

#include <string>

namespace Brellix {

// What an errno value means, in Spanish, for messages shown to people (the C library speaks the
// user's locale, which is English on most of our machines).
std::string SystemReason(int error);

}  // namespace Brellix
