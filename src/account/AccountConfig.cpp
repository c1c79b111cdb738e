#include "account/AccountConfig.h"

#include "platform/engine/Engine.h"

namespace Brellix {

std::string& AccountConfig::Url() {
    return Engine::Current().Own<Address>().url;
}

}  // namespace Brellix
