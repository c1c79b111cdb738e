#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/geometry/Vector2.h"
#include "platform/storage/PreferenceStore.h"
#include "setup/SandboxModules.h"

namespace Brellix {

// Remembers, in the user's preferences, how many modules the coach pairs and where each tile was
// put on the board, for every number of modules apart: a club that lays out four modules for one
// drill and eight for another finds both boards as it left them at the next run.
class HubBoardMemory : public Component {
  public:
    // Keeps `board`'s count and places in `preferences` from now on, and puts back the places
    // kept for every count the board is given.
    static HubBoardMemory& Attach(Object& owner, SandboxModules& board,
                                  PreferenceStore preferences);

    // The count the coach last paired; none before the first.
    std::optional<int> RememberedCount() const;
    // The places kept for a board of `count` tiles; empty when none are.
    std::vector<Vector2> RememberedPlaces(int count) const;

    static constexpr const char* CountKey = "central.modulos";
    static std::string PlacesKey(int count) { return "central.tablero." + std::to_string(count); }

  private:
    void OnCountChanged(int count);
    void SavePlaces();

    Ref<SandboxModules> _board;
    std::optional<PreferenceStore> _preferences;
};

}  // namespace Brellix
