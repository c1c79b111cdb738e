#include "account/AccountConfig.h"

namespace Brellix {

std::string& AccountConfig::Url() {
    static std::string url{DefaultUrl};
    return url;
}

}  // namespace Brellix
