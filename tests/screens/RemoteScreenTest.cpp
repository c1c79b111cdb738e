#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/ColorWord.h"
#include "link/Config.h"
#include "link/TouchReport.h"
#include "link/UDPClient.h"
#include "platform/audio/AudioSource.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/HeadlessWindow.h"
#include "platform/desktop/Png.h"
#include "platform/desktop/SdlKeyboard.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/net/MemoryNetwork.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiTree.h"
#include "remote/RemoteButton.h"
#include "screens/AppScreens.h"
#include "screens/RemoteScreen.h"
#include "support/MemoryHub.h"
#include "support/Pumping.h"

namespace Brellix::Testing {
namespace {

// The real program's screens in a headless window at the reference size (window pixels are
// reference pixels), against a hub on the in-memory network. Presses go through SDL's queue.
class RemoteScreenTest : public ::testing::Test {
  protected:
    ManualClock clock;
    Engine engine{clock};
    MemoryNetwork network;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<MemoryHub> hub;
    LogCapture log;
    std::filesystem::path picture = std::filesystem::temp_directory_path() /
                                    ("brellix-remote-" + std::to_string(::getpid()) + ".png");

    void SetUp() override {
        Input::Reset();
        Config::Reset();
        Config::Current().bindPort = Config::AppPort() + 1;  // the phone's own port
        Config::Current().broadcastAddress = "127.255.255.255";
        engine.Provide<LinkEndpointFactory>(network);
        hub = std::make_unique<MemoryHub>(network, clock, Config::AppPort());
        ASSERT_TRUE(hub->running());
        desktop = OpenHeadlessWindow(engine);
        ASSERT_TRUE(desktop);
        AppScreens::RegisterAll(engine.Screens());
    }
    void TearDown() override {
        engine.Shutdown();
        desktop.reset();
        hub.reset();
        RemoteScreen::Settings() = {};
        Config::Reset();
        Input::Reset();
        std::filesystem::remove(picture);
    }

    void Frame() {
        clock.Advance(1.0 / 60);
        hub->Drain();
        engine.RunFrame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Frames until `done`, for at most `seconds` on the manual clock.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5.0) {
        return PumpUntil([&] { Frame(); }, done, static_cast<int>(seconds * 60));
    }
    template <class T>
    T* Find() {
        for (auto& root : engine.GetScene().Roots())
            if (T* found =
                    root->IsDestroyed() ? nullptr : root->template GetComponentInChildren<T>())
                return found;
        return nullptr;
    }
    // Where a shown object is drawn, if it is.
    std::optional<Rect> RectOf(std::string_view name) {
        for (auto& item : UiTree::Collect(engine.GetScene()))
            if (item.object->name() == name)
                return item.rect;
        return std::nullopt;
    }
    static void PushEscape() {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
            PushKeyEvent(type, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    }
    // The colour drawn at a window point in the next frame.
    std::array<int, 3> PixelAt(Vector2 at) {
        desktop->capture().Request(picture);
        Frame();
        const Png png = ReadPng(picture);
        if (png.rgba.empty())
            return {-1, -1, -1};
        const unsigned char* p = png.At(static_cast<int>(at.x), static_cast<int>(at.y));
        return {p[0], p[1], p[2]};
    }
    // Both ends see the link: the hub has its module and the remote has its hub.
    bool Connected() {
        auto* client = RefCast<UDPClient>(UDPConnection::Current()).Get();
        return hub->peers() == 1 && client && client->Server();
    }
};

// A point on the button's ring: the face is a circle as wide as the button, centred.
Vector2 OnTheRing(Rect face) {
    float outer = std::min(face.width, face.height) / 2;
    return {face.center().x - outer * 0.86f, face.center().y};
}

TEST_F(RemoteScreenTest, APairedArmedButtonPressedThroughSdlReportsAndTheBackKeyClosesTheLink) {
    ASSERT_TRUE(RemoteScreen::UseHub("127.0.0.1", RemoteScreen::Settings(), Config::Current()));
    engine.Screens().Load(RemoteScreen::Name);
    ASSERT_TRUE(RunUntil([&] { return Connected(); }));
    EXPECT_TRUE(log.Contains("Intentando conectar a: 127.0.0.1"));
    EXPECT_TRUE(log.Contains("Conectado sastifactoriamente a 127.0.0.1:" +
                             std::to_string(Config::AppPort())));
    RemoteButton* button = Find<RemoteButton>();
    ASSERT_TRUE(button);
    const Rect face = RemoteScreen::ButtonRect(false);

    hub->Send(NetCode::Pairing, 5);
    ASSERT_TRUE(RunUntil([&] { return button->IsShown(); }));
    EXPECT_EQ(PixelAt(OnTheRing(face)), (std::array<int, 3>{0, 255, 0}));
    ASSERT_TRUE(RunUntil([&] { return hub->Count(NetCode::Pairing) == 1; }));
    EXPECT_EQ(PixelAt(OnTheRing(face)), (std::array<int, 3>{255, 255, 255}));

    // A press on the shown but unarmed face reports nothing.
    SdlEvents::PushClick(face.center());
    Frames(3);
    hub->Send(NetCode::Tint, ColorWord::Encode(0, 0, 1, 1));
    hub->Send(NetCode::ColorGame, 0);
    ASSERT_TRUE(RunUntil([&] { return button->IsArmed(); }));
    EXPECT_EQ(PixelAt(OnTheRing(face)), (std::array<int, 3>{0, 0, 255}));
    SdlEvents::PushClick(face.center());
    ASSERT_TRUE(RunUntil([&] { return hub->Count(NetCode::ColorGame) == 1; }));
    EXPECT_FALSE(button->IsArmed());
    // Timed on the remote: from the presented armed face to the press event's stamp.
    std::uint64_t report = hub->received().back().payload;
    auto measured = TouchReport::Decode(report);
    ASSERT_TRUE(measured) << "carries the module's own measure";
    EXPECT_EQ(measured->resolutionMicros, 1000u);
    EXPECT_LT(measured->reactionMicros, 1'000'000u)
        << "pushed within a frame or two of the lit face";

    // The verdict shows on the face, also when the hub puts every module out right after it.
    hub->Send(NetCode::Correct, 1);
    hub->Send(NetCode::Tint, ColorWord::Encode(0, 0, 0, 1));
    ASSERT_TRUE(RunUntil([&] { return button->VerdictShown(); }));
    Frames(3);
    EXPECT_EQ(PixelAt(OnTheRing(face)), (std::array<int, 3>{0, 255, 0})) << "«Bien» in green";
    EXPECT_EQ(button->buttonText->text, RemoteButton::CorrectText);
    hub->Send(NetCode::Correct, 0);
    Frames(3);
    EXPECT_EQ(PixelAt(OnTheRing(face)), (std::array<int, 3>{255, 0, 0})) << "«Fallo» in red";
    EXPECT_EQ(button->buttonText->text, RemoteButton::WrongText);

    // The sound switch mutes the verdicts.
    Rect sound = RemoteScreen::SoundRect();
    SdlEvents::PushClick({sound.x + sound.height / 2, sound.center().y});
    ASSERT_TRUE(RunUntil([&] { return Find<AudioSource>()->mute(); }));

    // Back: the link closes (the hub loses its module) and the start screen comes.
    PushEscape();
    ASSERT_TRUE(RunUntil([&] {
        return engine.Screens().CurrentName() == AppScreens::StartScreenName && hub->peers() == 0;
    }));
    EXPECT_FALSE(UDPConnection::Current());

    // Its entry opens the remote screen again, with a new link on the same port.
    auto entry = RectOf(RemoteScreen::Name);
    ASSERT_TRUE(entry);
    Frames(1);  // the start screen is on the screen before it is tapped
    SdlEvents::PushClick(entry->center());
    ASSERT_TRUE(RunUntil(
        [&] { return engine.Screens().CurrentName() == RemoteScreen::Name && Connected(); }));
}

TEST_F(RemoteScreenTest, TheTypedAddressConnectsWithConectar) {
    RemoteScreen::Settings().isAutomatic = false;  // no address given yet
    engine.Screens().Load(RemoteScreen::Name);
    Frames(30);
    EXPECT_EQ(hub->peers(), 0);
    EXPECT_EQ(hub->readyCount(), 1);
    auto* field = Find<InputField>();
    ASSERT_TRUE(field);

    SDL_StartTextInput();
    SdlEvents::PushClick(RemoteScreen::AddressRect().center());
    Frames(2);
    PushText("127.0.0.1");
    Frames(2);
    SdlEvents::PushClick(RemoteScreen::ConnectRect().center());
    ASSERT_TRUE(RunUntil([&] { return Connected(); }));
    EXPECT_EQ(field->text, "127.0.0.1");
    EXPECT_TRUE(log.Contains("Intentando conectar a: 127.0.0.1"));
}

TEST_F(RemoteScreenTest, ByDiscoveryThereIsNoAddressFieldAndTheHubIsFound) {
    engine.Screens().Load(RemoteScreen::Name);
    ASSERT_TRUE(RunUntil([&] { return Connected(); }));
    EXPECT_FALSE(Find<InputField>());
    EXPECT_FALSE(RectOf("Conectar"));
    EXPECT_TRUE(log.Contains("Recibido discovery response. Conectando a: 127.0.0.1:" +
                             std::to_string(Config::AppPort())));
}

}  // namespace
}  // namespace Brellix::Testing
