#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/AudioClip.h"

namespace Brellix {

class AudioSource : public Component {
  public:
    Ref<AudioClip> clip;
    bool mute = false;
    // Starts `clip` from its beginning, cutting off a clip still playing.
    void Play() { ++playCount; }
    int playCount = 0;
};

}  // namespace Brellix
