#include "screens/RemoteSounds.h"

#include <cstddef>
#include <cstdint>

namespace Brellix {

namespace Embedded {
extern const std::uint8_t remote_correct_wav[];
extern const std::size_t remote_correct_wav_size;
extern const std::uint8_t remote_incorrect_wav[];
extern const std::size_t remote_incorrect_wav_size;
}  // namespace Embedded

namespace {

std::shared_ptr<const AudioClip> Clip(const std::uint8_t* bytes, std::size_t size,
                                      const char* name) {
    return AudioClip::FromBytes(std::vector<std::uint8_t>(bytes, bytes + size), name);
}

}  // namespace

std::shared_ptr<const AudioClip> RemoteSounds::Correct() {
    return Clip(Embedded::remote_correct_wav, Embedded::remote_correct_wav_size, "correct");
}

std::shared_ptr<const AudioClip> RemoteSounds::Incorrect() {
    return Clip(Embedded::remote_incorrect_wav, Embedded::remote_incorrect_wav_size, "incorrect");
}

}  // namespace Brellix
