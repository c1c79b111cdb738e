#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ui/AudioClip.h"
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
    // Spoken colour names.
    static std::vector<std::shared_ptr<const AudioClip>> Clips();
};

}  // namespace Brellix
