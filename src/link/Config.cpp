#include "link/Config.h"

namespace Brellix {

Config::Settings& Config::Current() {
    static Settings settings;
    return settings;
}

}  // namespace Brellix
