/*
 * Wraps a clip's path in a Trackable, which AudioSource refers to through Ref.
 */
#pragma once

#include <string>

#include "platform/engine/Ref.h"

namespace Brellix {

class AudioClip : public Trackable {
  public:
    explicit AudioClip(std::string path) : path(std::move(path)) {}
    std::string path;
};

}  // namespace Brellix
