#pragma once

#include <string_view>

namespace Brellix {

// The phone's page and its assets, compiled into the program from src/pods/page.
class PodPage {
  public:
    // Only the page's own script and style; no other address, no inline code, no frames.
    static constexpr std::string_view ContentSecurityPolicy =
        "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
        "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
    // The bodies of a refused WebSocket upgrade.
    static constexpr const char* ForbiddenText =
        "Enlace no válido: escanee otra vez el código del panel «Añadir teléfono».";
    static constexpr const char* FullText = "La central ya tiene todos los teléfonos que admite.";

    static std::string_view Html();
    static std::string_view Script();
    static std::string_view Style();
    static std::string_view Icon();
    static std::string_view Forbidden();
    static std::string_view NotFound();
};

}  // namespace Brellix
