#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform/engine/ErrorOr.h"

namespace Brellix::Bench {

// A benchmark stops at the first failure, saying what failed.
inline void Check(const Status& status, const char* what) {
    if (status.IsError()) {
        std::fprintf(stderr, "%s: %s\n", what, status.GetError().message.c_str());
        std::exit(1);
    }
}

template <class T>
T Check(ErrorOr<T> value, const char* what) {
    if (value.IsError()) {
        std::fprintf(stderr, "%s: %s\n", what, value.GetError().message.c_str());
        std::exit(1);
    }
    return value.ReleaseValue();
}

}  // namespace Brellix::Bench
