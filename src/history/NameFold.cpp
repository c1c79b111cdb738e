#include "history/NameFold.h"

#include "platform/text/Utf8.h"

namespace Brellix {

std::string NameFold::Fold(std::string_view name) {
    return Utf8::Fold(name);
}

bool NameFold::StartsWith(std::string_view name, std::string_view prefix) {
    return Fold(name).starts_with(Fold(prefix));
}

bool NameFold::Contains(std::string_view name, std::string_view part) {
    return Fold(name).find(Fold(part)) != std::string::npos;
}

}  // namespace Brellix
