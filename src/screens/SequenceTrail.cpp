#include "screens/SequenceTrail.h"

#include <algorithm>

namespace Brellix {

std::string SequenceTrail::Text(std::span<const Secuencia> secuencias, int limit) {
    const auto shown = static_cast<std::size_t>(std::max(limit, 0));
    std::string text = secuencias.size() > shown ? "..." : "";
    std::size_t first = secuencias.size() - std::min(shown, secuencias.size());
    for (std::size_t i = first; i < secuencias.size(); ++i) {
        if (i > first)
            text += ", ";
        text += std::to_string(secuencias[i].nro);
    }
    return text;
}

}  // namespace Brellix
