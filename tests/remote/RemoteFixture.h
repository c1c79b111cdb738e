#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/Config.h"
#include "link/UDPClient.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "remote/RemoteButton.h"
#include "remote/RemoteMode.h"
#include "support/Loopback.h"
#include "support/MemoryHub.h"
#include "support/NetworkEnd.h"
#include "support/NetworkTest.h"
#include "support/Pumping.h"

namespace Brellix::Testing {

// A remote on the manual clock against a hub, both on the in-memory network; discovery goes to the
// loopback broadcast address.
class RemoteTest : public NetworkTest {
  protected:
    using Received = MemoryHub::Received;

    int hubPort = 0;
    std::unique_ptr<MemoryHub> hub;
    RecordingAudioPlayer player;  // what the remote played, and how loud
    Engine::Provision<AudioPlayer> provided{engine, player};

    UDPClient* client = nullptr;
    RemoteMode* mode = nullptr;
    RemoteButton* button = nullptr;
    Image* statusIcon = nullptr;
    Text* statusText = nullptr;

    void SetUp() override {
        Config::Reset();
        hubPort = Config::AppPort();
        Config::Current().bindPort = hubPort + 1;  // the phone's own port
        Config::Current().broadcastAddress = "127.255.255.255";
        hub = std::make_unique<MemoryHub>(network, clock, hubPort);
        ASSERT_TRUE(hub->running()) << "the test hub did not start";
    }
    void TearDown() override {
        engine.Shutdown();
        hub.reset();
        Config::Reset();
    }

    // The remote screen's objects, as a layout would make them.
    void MakeRemote(bool automatic = true) {
        auto link = Object::Make("-- UDP CONNECTION --");
        client = &link->AddComponent<UDPClient>();
        client->isAutomatic = automatic;

        auto screen = Object::Make("remote screen");
        auto& audio = screen->AddComponent<AudioSource>();
        statusIcon = &screen->AddChild("status").AddComponent<Image>(Color{0.5f, 0.5f, 0.5f, 1});
        statusText = &screen->AddChild("waiting").AddComponent<Text>();
        Object& face = screen->AddChild("button");
        auto& icon = face.AddComponent<Image>();
        face.AddComponent<Button>();
        button = &face.AddComponent<RemoteButton>();
        button->iconImg = Ref<Image>(icon);
        button->buttonText = Ref<Text>(face.AddChild("text").AddComponent<Text>());

        mode = &screen->AddComponent<RemoteMode>();
        mode->client = Ref<UDPClient>(client);
        mode->remoteButton = Ref<RemoteButton>(button);
        mode->statusIcon = Ref<Image>(statusIcon);
        mode->statusText = Ref<Text>(statusText);
        mode->audioSource = Ref<AudioSource>(audio);
        mode->correctClip = AudioClip::Load(BRELLIX_ASSETS "/remote/correct.wav");
        mode->incorrectClip = AudioClip::Load(BRELLIX_ASSETS "/remote/incorrect.wav");

        scene().Add(std::move(link));
        scene().Add(std::move(screen));
    }
    void MakeConnectedRemote() {
        MakeRemote(true);
        ASSERT_TRUE(RunUntil([&] { return Connected() && hub->peers() == 1; }))
            << "the remote did not find the hub";
    }
    // Paired as module `number` and past the reply, so the button is shown and white.
    void MakePairedRemote(int number = 3) {
        MakeConnectedRemote();
        hub->Send(NetCode::Pairing, static_cast<std::uint64_t>(number));
        ASSERT_TRUE(RunUntil([&] { return button->IsShown(); }));
        RunFor(0.6);
        ASSERT_TRUE(RunUntil([&] { return hub->Count(NetCode::Pairing) == 1; }));
    }

    bool Connected() const { return client && client->Server(); }
    Button& widget() const { return *button->buttonComponent(); }
    Color iconColor() const { return button->iconImg->color; }
    Color textColor() const { return button->buttonText->color; }
    const std::string& text() const { return button->buttonText->text; }
    // What the event system does when the player presses and lets go on the button.
    void Press() { widget().OnPointerClick(); }

    // The hub runs beside the remote: it takes in what arrived before every frame.
    void BeforeFrame() override {
        if (hub)
            hub->Drain();
    }
    // Frames of `frame` seconds on the manual clock until `done`: for at most `seconds` on that
    // clock, or, with the clock standing still, at most DefaultPumpSteps frames.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5.0,
                  double frame = 1.0 / 60) {
        int steps = frame > 0 ? static_cast<int>(std::ceil(seconds / frame)) : DefaultPumpSteps;
        return PumpUntil([&] { Step(frame); }, done, steps);
    }
    // Moves the manual clock by `seconds` in frames of `frame`.
    void RunFor(double seconds, double frame = 0.05) {
        double end = clock.Now() + seconds;
        while (clock.Now() + 1e-9 < end)
            Step(frame);
    }
    // Frames with the clock standing still until nothing is in flight, and the hub has taken in
    // what reached it.
    void Settle() {
        PumpUntilQuiet([&] { Step(0); }, [&] { return network.InFlight() > 0; });
        hub->Drain();
    }
};

}  // namespace Brellix::Testing
