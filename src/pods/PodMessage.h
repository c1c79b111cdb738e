#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "link/NetCode.h"
#include "platform/engine/ErrorOr.h"

namespace Brellix {

// The small JSON texts between the phone's page and the hub's bridge, one per WebSocket frame.
// The page says hello (with the pod identity it was given before, if any) and reports touches;
// the bridge tells it who it is, whether the hub link is up, and what the hub shows on it.
class PodMessage {
  public:
    // Longer frames are refused before any parsing.
    static constexpr std::size_t MaxLength = 256;
    // A pod identity: 32 lowercase hex digits, issued by the bridge.
    static constexpr std::size_t IdentityLength = 32;

    struct Hello {
        std::string identity;  // empty: a new pod
    };
    struct Touch {
        std::uint32_t reactionMicros;    // from the frame that drew the lit face to the touch
        std::uint32_t resolutionMicros;  // 1..4095
    };
    using FromPage = std::variant<Hello, Touch>;

    // A frame from the page; an error for anything that is not exactly one of the messages.
    static ErrorOr<FromPage> Parse(std::string_view text);

    // `module`: the module number the hub paired it as, 0 before its pairing.
    static std::string Welcome(std::string_view identity, bool returning, int module);
    static std::string Link(bool up, std::string_view why = {});
    // A link message from the hub as the page shows it; empty for codes a module ignores.
    static std::string FromHub(NetCode code, std::uint64_t payload);
    // The connection is being closed by the hub's side, and why (Spanish, shown on the page).
    static std::string Bye(std::string_view why);
};

}  // namespace Brellix
