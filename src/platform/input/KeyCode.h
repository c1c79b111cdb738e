#pragma once

namespace Brellix {

// The keys the application reads. Escape is also what the platform reports for the phone's back
// key.
enum class KeyCode { Escape, Return, Count };  // Count last: the number of keys

}  // namespace Brellix
