/*
 * Turns a setting's text into a number or a flag by way of ValueReading. Both reads ask Find for
 * the text first, and Find refuses once a failure is recorded. A read writes `into` only after the
 * conversion has worked.
 */
#include "singleplayer/SettingsReader.h"

#include "platform/text/ValueReading.h"

namespace Brellix {

const std::string* SettingsReader::Find(std::string_view key) {
    // Checked before the map, so a later missing key cannot replace the first description.
    if (!_failure.empty())
        return nullptr;
    auto it = _values.find(std::string(key));
    if (it == _values.end()) {
        _failure = "falta el valor \"" + std::string(key) + "\"";
        return nullptr;
    }
    return &it->second;
}

bool SettingsReader::ReadInt(std::string_view key, std::int32_t& into) {
    const std::string* text = Find(key);
    if (!text)
        return false;
    auto number = ValueReading::Int32(*text);
    if (!number) {
        _failure = "el valor \"" + *text + "\" de \"" + std::string(key) +
                   "\" no es un número entero de 32 bits";
        return false;
    }
    into = *number;
    return true;
}

bool SettingsReader::ReadBool(std::string_view key, bool& into) {
    const std::string* text = Find(key);
    if (!text)
        return false;
    auto flag = ValueReading::Bool(*text);
    if (!flag) {
        _failure = "el valor \"" + *text + "\" de \"" + std::string(key) + "\" no es True ni False";
        return false;
    }
    into = *flag;
    return true;
}

}  // namespace Brellix
