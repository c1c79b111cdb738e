#include "link/Config.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

Status Config::CheckKey(std::string_view key) {
    if (key.empty() || key.size() > MaxKeyLength) {
        return Error{"la clave de conexión debe tener de 1 a " + std::to_string(MaxKeyLength) +
                     " caracteres (tiene " + std::to_string(key.size()) + ")"};
    }
    for (char c : key) {
        if (c < 0x20 || c > 0x7e)
            return Error{
                "la clave de conexión solo admite caracteres ASCII imprimibles (letras "
                "sin acento, cifras, signos y espacios)"};
    }
    return {};
}

Config::Settings& Config::Current() {
    return Engine::Current().Own<Settings>();
}

}  // namespace Brellix
