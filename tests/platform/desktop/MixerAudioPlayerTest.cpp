#include "platform/desktop/MixerAudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SilentWav.h"

namespace Brellix {
namespace {

// On the silent driver, as headless runs and machines without sound have it.
class MixerAudioPlayerTest : public ::testing::Test {
  protected:
    std::shared_ptr<const AudioClip> clip =
        AudioClip::FromBytes(Testing::SilentWav(5), "cinco segundos");
};

TEST_F(MixerAudioPlayerTest, ClosingStopsEveryVoiceAndReleasesTheSoundDevice) {
    {
        MixerAudioPlayer player(true);
        AudioPlayer::Voice voice = player.Play(*clip, 1);
        ASSERT_NE(voice, 0);
        EXPECT_TRUE(player.IsPlaying(voice));
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(MixerAudioPlayerTest, APlayerTheProcessEndsWithStopsItsVoicesAndLeavesTheDeviceOpen) {
    {
        MixerAudioPlayer player(true);
        ASSERT_NE(player.Play(*clip, 1), 0);
        ASSERT_NE(player.Play(*clip, 0.5f), 0);
        player.LeaveOpenForProcessEnd();
    }
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no wait on SDL's audio threads";
    EXPECT_EQ(Mix_Playing(-1), 0) << "nothing sounds on while the process ends";
    // This process goes on to other tests: closed here as the process's end would.
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace Brellix
