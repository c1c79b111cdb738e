#include "screens/HubBoardMemory.h"

#include <cmath>
#include <cstdio>

#include "platform/log/Log.h"
#include "platform/text/ValueReading.h"

namespace Brellix {

namespace {

// "x,y;x,y;...", whole reference pixels: a place is where a finger put it, not finer.
std::string Written(const std::vector<Vector2>& places) {
    std::string text;
    for (const Vector2& place : places) {
        if (!text.empty())
            text += ';';
        text += std::to_string(std::lround(place.x)) + ',' + std::to_string(std::lround(place.y));
    }
    return text;
}

std::vector<Vector2> Read(std::string_view text, std::size_t count) {
    std::vector<Vector2> places;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        const std::string_view one = text.substr(0, end);
        const std::size_t comma = one.find(',');
        if (comma == std::string_view::npos)
            return {};
        const std::optional<int> x = ValueReading::Int32Nearest(one.substr(0, comma));
        const std::optional<int> y = ValueReading::Int32Nearest(one.substr(comma + 1));
        if (!x || !y)
            return {};  // a place that cannot be read: the grid is better than a guess
        places.push_back({static_cast<float>(*x), static_cast<float>(*y)});
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return places.size() == count ? places : std::vector<Vector2>{};
}

}  // namespace

HubBoardMemory& HubBoardMemory::Attach(Object& owner, SandboxModules& board,
                                       PreferenceStore preferences) {
    HubBoardMemory& memory = owner.AddComponent<HubBoardMemory>();
    memory._board = board;
    memory._preferences.emplace(std::move(preferences));
    board.onCountChanged.AddListener(memory, &HubBoardMemory::OnCountChanged);
    board.onTileDropped.AddListener(memory, &HubBoardMemory::SavePlaces);
    return memory;
}

std::optional<int> HubBoardMemory::RememberedCount() const {
    return _preferences ? _preferences->GetInt(CountKey) : std::nullopt;
}

std::vector<Vector2> HubBoardMemory::RememberedPlaces(int count) const {
    if (!_preferences || count <= 0)
        return {};
    const std::optional<std::string> text = _preferences->GetString(PlacesKey(count));
    return text ? Read(*text, static_cast<std::size_t>(count)) : std::vector<Vector2>{};
}

void HubBoardMemory::OnCountChanged(int count) {
    if (!_preferences || count <= 0)
        return;
    Log::WarningIf(_preferences->SetInt(CountKey, count));
    if (std::vector<Vector2> places = RememberedPlaces(count); !places.empty()) {
        if (SandboxModules* board = _board.Get())
            board->PlaceTiles(std::move(places));
    }
}

void HubBoardMemory::SavePlaces() {
    const SandboxModules* board = _board.Get();
    if (_preferences && board && board->cantModules() > 0)
        Log::WarningIf(
            _preferences->SetString(PlacesKey(board->cantModules()), Written(board->Places())));
}

}  // namespace Brellix
