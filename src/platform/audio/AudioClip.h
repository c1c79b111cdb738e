#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Brellix {

// A sound read from a WAV file: the file's bytes (the audio player decodes them) and what its
// header says. Immutable once loaded, so audio sources may share one.
class AudioClip {
  public:
    // Logs a warning and returns nullptr when the file is missing or not a PCM WAV file.
    static std::shared_ptr<const AudioClip> Load(const std::string& path);
    // From bytes already in memory; `name` identifies the clip in logs and tests.
    static std::shared_ptr<const AudioClip> FromBytes(std::vector<std::uint8_t> bytes,
                                                      std::string name);

    const std::string& name() const { return _name; }
    const std::vector<std::uint8_t>& bytes() const { return _bytes; }
    int frequency() const { return _frequency; }
    int channels() const { return _channels; }
    float length() const { return _length; }  // seconds

  private:
    AudioClip() = default;

    std::string _name;
    std::vector<std::uint8_t> _bytes;
    int _frequency = 0;
    int _channels = 0;
    float _length = 0;
};

}  // namespace Brellix
