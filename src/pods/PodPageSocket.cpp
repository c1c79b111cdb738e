#include "pods/PodPageSocket.h"

#include <libwebsockets.h>

#include <cstring>
#include <utility>
#include <vector>

#include "pods/PodMessage.h"

namespace Brellix {

void PodPageSocket::Send(std::string text) {
    if (_closing)
        return;
    if (_queue.size() >= MaxQueued)
        return CloseAfterQueue("La página no lee sus mensajes");
    _queue.push_back(std::move(text));
    lws_callback_on_writable(_wsi);
}

void PodPageSocket::Close(std::string_view why) {
    if (_closing)
        return;
    _queue.push_back(PodMessage::Bye(why));
    CloseAfterQueue(why);
}

void PodPageSocket::CloseAfterQueue(std::string_view why) {
    _closing = true;
    _why = std::string(why.substr(0, 120));  // a close frame's reason is at most 123 bytes
    lws_callback_on_writable(_wsi);
}

int PodPageSocket::Write() {
    if (!_queue.empty()) {
        const std::string& text = _queue.front();
        std::vector<unsigned char> frame(LWS_PRE + text.size());
        std::memcpy(frame.data() + LWS_PRE, text.data(), text.size());
        if (lws_write(_wsi, frame.data() + LWS_PRE, text.size(), LWS_WRITE_TEXT) <
            static_cast<int>(text.size()))
            return -1;
        _queue.pop_front();
    }
    if (!_queue.empty()) {
        lws_callback_on_writable(_wsi);
        return 0;
    }
    if (_closing) {
        lws_close_reason(_wsi, LWS_CLOSE_STATUS_POLICY_VIOLATION,
                         reinterpret_cast<unsigned char*>(_why.data()), _why.size());
        return -1;
    }
    return 0;
}

bool PodPageSocket::Append(const char* data, std::size_t length) {
    if (_partial.size() + length > _maxFrame)
        return false;
    _partial.append(data, length);
    return true;
}

std::string PodPageSocket::TakeFrame() {
    return std::exchange(_partial, {});
}

}  // namespace Brellix
