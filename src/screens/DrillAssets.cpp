#include "screens/DrillAssets.h"

#include "platform/files/AssetFolder.h"
#include "platform/ui/Sprite.h"

namespace Brellix {
namespace {

struct PictureFile {
    const char* file;
    const char* name;
};

constexpr PictureFile kPictures[] = {
    {"flecha-arriba", "flecha arriba"},
    {"flecha-derecha", "flecha derecha"},
    {"flecha-abajo", "flecha abajo"},
    {"flecha-izquierda", "flecha izquierda"},
    {"circulo", "círculo"},
    {"cruz", "cruz"},
};

constexpr const char* kClips[] = {"rojo",    "verde",  "azul",  "amarillo",
                                  "naranja", "morado", "blanco"};

}  // namespace

std::filesystem::path DrillAssets::Folder() {
    return AssetFolder::Path();
}

std::vector<SinglePlayerModePictures::CardPicture> DrillAssets::Pictures() {
    const std::filesystem::path folder = Folder() / "singleplayer" / "pictures";
    std::vector<SinglePlayerModePictures::CardPicture> deck;
    for (const PictureFile& picture : kPictures) {
        auto sprite = Sprite::Load((folder / (std::string(picture.file) + ".png")).string());
        if (!sprite)
            continue;
        SinglePlayerModePictures::CardPicture card;
        card.name = picture.name;
        card.sprite = std::move(sprite);
        deck.push_back(std::move(card));
    }
    return deck;
}

std::map<std::string, std::shared_ptr<const AudioClip>> DrillAssets::ClipsByColour() {
    const std::filesystem::path folder = Folder() / "singleplayer" / "sounds";
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    for (const char* clip : kClips) {
        if (auto loaded = AudioClip::Load((folder / (std::string(clip) + ".wav")).string()))
            clips.emplace(clip, std::move(loaded));
    }
    return clips;
}

std::vector<std::shared_ptr<const AudioClip>> DrillAssets::Clips() {
    std::map<std::string, std::shared_ptr<const AudioClip>> named = ClipsByColour();
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (const char* clip : kClips) {
        if (auto it = named.find(clip); it != named.end())
            clips.push_back(it->second);
    }
    return clips;
}

}  // namespace Brellix
