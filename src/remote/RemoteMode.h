#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link/NetCode.h"
#include "link/UDPClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/AudioClip.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "remote/RemoteButton.h"

namespace Brellix {

class LinkPeer;

// The logic of the remote screen: this device acts as one module of a hub. It takes part in
// pairing, shows on its big button what the hub sends, reports a touch when the button is pressed
// and plays the hub's verdict.
class RemoteMode : public Component {
  public:
    static constexpr Color Green{0, 1, 0, 1};
    static constexpr Color White{1, 1, 1, 1};
    static constexpr Color Red{1, 0, 0, 1};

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

    void ShowButton(bool shown);
    void RefreshStatusText();
    std::string StatusText() const;

    bool _connected = false;
};

}  // namespace Brellix
