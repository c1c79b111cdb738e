#include "platform/desktop/FrameChange.h"

#include <imgui.h>

#include <cstring>

namespace Brellix {
namespace {

// A 64-bit hash over raw bytes, eight at a time (a frame holds some hundred kilobytes).
class Hash {
  public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            Mix(word);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, bytes + i, size - i);
        Mix(tail ^ (static_cast<std::uint64_t>(size) << 56));
    }
    template <class T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return _value; }

  private:
    void Mix(std::uint64_t word) {
        _value = (_value ^ word) * 0x9E3779B97F4A7C15ull;
        _value ^= _value >> 29;
    }

    std::uint64_t _value = 14695981039346656037ull;
};

}  // namespace

std::uint64_t FrameChange::Fingerprint(const ImDrawData& data) {
    Hash hash;
    hash.Add(data.DisplayPos);
    hash.Add(data.DisplaySize);
    hash.Add(data.FramebufferScale);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        hash.Add(list.VtxBuffer.Data,
                 static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        hash.Add(list.IdxBuffer.Data,
                 static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            hash.Add(cmd.ClipRect);
            hash.Add(cmd.TextureId);
            hash.Add(cmd.VtxOffset);
            hash.Add(cmd.IdxOffset);
            hash.Add(cmd.ElemCount);
            hash.Add(cmd.UserCallback != nullptr);
        }
    }
    return hash.Value();
}

bool FrameChange::Changed(const ImDrawData& data) {
    std::uint64_t fingerprint = Fingerprint(data);
    bool changed = !_valid || fingerprint != _last;
    _last = fingerprint;
    _valid = true;
    return changed;
}

}  // namespace Brellix
