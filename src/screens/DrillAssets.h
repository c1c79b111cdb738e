#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "singleplayer/SinglePlayerModePictures.h"

namespace Brellix {

// The drills' pictures and sound clips, read from the program's asset folder (AssetFolder). A file
// that does not load is left out with a warning (from the loaders), so a drill runs on what there
// is.
class DrillAssets {
  public:
    static std::filesystem::path Folder();
    // White cue pictures on black: four arrows, a circle and a cross.
    static std::vector<SinglePlayerModePictures::CardPicture> Pictures();
    // Spoken colour names, one for every colour of the drills' palette.
    static std::vector<std::shared_ptr<const AudioClip>> Clips();
    // The same clips under the colour each one names, in lower case ("rojo").
    static std::map<std::string, std::shared_ptr<const AudioClip>> ClipsByColour();
};

}  // namespace Brellix
