#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace Brellix::Testing {

// Sets an environment variable for its lifetime (unsets it for no value) and puts the old value
// back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : _name(name) {
        if (const char* old = ::getenv(name))
            _old = old;
        Set(value);
    }
    ~ScopedEnv() { Set(_old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void Set(const std::optional<std::string>& value) const {
        if (value)
            ::setenv(_name, value->c_str(), 1);
        else
            ::unsetenv(_name);
    }

    const char* _name;
    std::optional<std::string> _old;
};

}  // namespace Brellix::Testing
