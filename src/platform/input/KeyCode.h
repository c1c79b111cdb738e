#pragma once

namespace Brellix {

// The keys the application reads. Escape is also what the platform reports for the phone's back
// key.
enum class KeyCode { Escape, Return, Backspace, Tab };

}  // namespace Brellix
