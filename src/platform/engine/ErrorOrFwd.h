#pragma once

namespace Brellix {

// For headers that only name ErrorOr in declarations: including ErrorOr.h there would clash with
// the spreadsheet's own Status in files that include both, until that one moves to ErrorOr.
template <typename T>
class ErrorOr;

}  // namespace Brellix
