#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "pods/PodMessage.h"
#include "pods/PodSocket.h"

struct lws;

namespace Brellix {

// One page's WebSocket on libwebsockets: the frames queued for the page (written when the socket
// can take them) and the frame being received, piece by piece. Used on the server's thread only.
class PodPageSocket final : public PodSocket {
  public:
    // Frames queued for the page; a page that does not read them is closed.
    static constexpr std::size_t MaxQueued = 64;
    // The phones' frames; other protocols on the server set their own.
    static constexpr std::size_t DefaultMaxFrame = PodMessage::MaxLength;

    explicit PodPageSocket(lws* wsi, std::size_t maxFrame = DefaultMaxFrame)
        : _wsi(wsi), _maxFrame(maxFrame) {}

    void Send(std::string text) override;
    void Close(std::string_view why) override;

    // Writes the next queued frame; -1 when the connection must end now.
    int Write();
    // Adds a piece of the frame being received; false when the frame grows too long.
    bool Append(const char* data, std::size_t length);
    std::string TakeFrame();

  private:
    void CloseAfterQueue(std::string_view why);

    lws* _wsi;
    std::size_t _maxFrame;
    std::deque<std::string> _queue;
    std::string _partial;
    bool _closing = false;
    std::string _why;
};

}  // namespace Brellix
