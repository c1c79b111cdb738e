#include "account/AccountConfig.h"

#include "platform/engine/Engine.h"

namespace Brellix {

std::string& AccountConfig::Url() {
    return Engine::Current().Settings<Address>().url;
}

}  // namespace Brellix
