#include "platform/audio/AudioClip.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/log/Log.h"

namespace Brellix {

namespace {

std::uint32_t ReadLE(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | b[at + i];
    return v;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Warning("No se pudo abrir el sonido " + path);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                    std::istreambuf_iterator<char>()};
    return FromBytes(std::move(bytes), std::filesystem::path(path).stem().string());
}

std::shared_ptr<const AudioClip> AudioClip::FromBytes(std::vector<std::uint8_t> bytes,
                                                      std::string name) {
    auto bad = [&](const char* why) {
        Log::Warning("El sonido " + name + " no es un WAV válido: " + why);
        return nullptr;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return bad("falta la cabecera RIFF/WAVE");

    std::uint32_t byteRate = 0, dataSize = 0;
    int channels = 0, frequency = 0;
    bool haveFormat = false, haveData = false;
    // Chunks: 4-byte id, 4-byte size, body padded to an even length.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = ReadLE(bytes, at + 4, 4);
        std::size_t body = at + 8;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16 &&
            body + 16 <= bytes.size()) {
            channels = static_cast<int>(ReadLE(bytes, body + 2, 2));
            frequency = static_cast<int>(ReadLE(bytes, body + 4, 4));
            byteRate = ReadLE(bytes, body + 8, 4);
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // A truncated file still plays what it holds.
            dataSize = static_cast<std::uint32_t>(std::min<std::size_t>(size, bytes.size() - body));
            haveData = true;
        }
        if (size > bytes.size() - body)
            break;
        at = body + size + (size & 1);
    }
    if (!haveFormat || channels <= 0 || frequency <= 0 || byteRate == 0)
        return bad("falta el formato");
    if (!haveData)
        return bad("faltan los datos");

    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->_name = std::move(name);
    clip->_bytes = std::move(bytes);
    clip->_channels = channels;
    clip->_frequency = frequency;
    clip->_length = static_cast<float>(dataSize) / static_cast<float>(byteRate);
    return clip;
}

}  // namespace Brellix
