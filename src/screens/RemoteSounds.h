#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

namespace Brellix {

// The remote screen's two verdict sounds, built into the program (assets/remote, made by
// scripts/make-remote-sounds).
class RemoteSounds {
  public:
    static std::shared_ptr<const AudioClip> Correct();
    static std::shared_ptr<const AudioClip> Incorrect();
};

}  // namespace Brellix
