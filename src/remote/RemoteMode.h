#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "link/NetCode.h"
#include "link/UDPClient.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "remote/RemoteButton.h"

namespace Brellix {

class LinkPeer;

// The logic of the remote screen: this device acts as one module of a hub. It takes part in
// pairing, shows on its big button what the hub sends, reports a touch when the button is pressed
// and plays (and shows) the hub's verdict.
//
// A touch report carries the remote's own measure of the reaction when it has one: from the
// moment the frame that first drew the armed face reached the screen to the press event's own
// stamp, both on the engine's clock. The press stamp is SDL's, in whole milliseconds, so the
// stated resolution is 1 ms. Without a window (no frame is presented) or without a stamped press
// the report is 0 and the hub times it.
class RemoteMode : public Component {
  public:
    static constexpr Color Green{0, 1, 0, 1};
    static constexpr Color White{1, 1, 1, 1};
    static constexpr Color Red{1, 0, 0, 1};
    static constexpr std::uint32_t PressStampResolutionMicros = 1000;

    Ref<UDPClient> client;
    Ref<RemoteButton> remoteButton;
    Ref<Image> statusIcon;
    Ref<AudioSource> audioSource;
    std::shared_ptr<const AudioClip> incorrectClip;
    std::shared_ptr<const AudioClip> correctClip;
    // Optional: a label under the button that says in words why the button is not shown.
    Ref<Text> statusText;

    // `b` true means sound on.
    void MuteAudioSource(bool b);

  protected:
    void Start() override;
    // Keeps the status line true to the link's state (searching, connecting, a problem).
    void Update() override;

  private:
    void OnPairReceive(LinkPeer& peer, std::uint64_t payload);
    void OnCorrectReceive(LinkPeer& peer, std::uint64_t payload);
    void OnTintReceive(LinkPeer& peer, std::uint64_t payload);
    void OnColorReceive(LinkPeer& peer, std::uint64_t payload);
    void OnLetterReceive(LinkPeer& peer, std::uint64_t payload);
    void OnNumberReceive(LinkPeer& peer, std::uint64_t payload);
    void OnConnectionStatus(bool connected);

    void SendPairData();
    void SendColorData() { SendTouch(NetCode::ColorGame); }
    void SendLetterData() { SendTouch(NetCode::LetterGame); }
    void SendNumberData() { SendTouch(NetCode::NumberGame); }
    void SendTouch(NetCode code);

    // Called at every arming: the reaction is timed from the next presented frame.
    void Armed();
    // When the armed face first reached the screen; none while not yet (or no window).
    std::optional<double> LitShownAt();

    void ShowButton(bool shown);
    void RefreshStatusText();
    std::string StatusText() const;

    bool _connected = false;
    std::uint64_t _armedAtPresentation = 0;
    double _armedAt = 0;
    std::optional<double> _litShownAt;
};

}  // namespace Brellix
