#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioPlayer.h"
#include "platform/audio/SilentWav.h"
#include "platform/engine/EngineFixture.h"
#include "platform/log/Log.h"

namespace Brellix {
namespace {

using Testing::RecordingAudioPlayer;
using Testing::SilentWav;

TEST(AudioClipTest, ReadsTheLengthFromTheHeaderAndRefusesOtherFiles) {
    auto clip = AudioClip::FromBytes(SilentWav(0.25f), "correcto");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->channels(), 1);

    LogCapture log;
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(AudioClip::FromBytes(png, "foto"));
    auto truncated = SilentWav(0.25f);
    truncated.resize(30);  // ends inside the format chunk
    EXPECT_FALSE(AudioClip::FromBytes(truncated, "corto"));
    EXPECT_FALSE(AudioClip::Load("/nonexistent/clip.wav"));
    EXPECT_EQ(log.Lines().size(), 3u);
}

class AudioSourceTest : public Testing::EngineTest {
  protected:
    RecordingAudioPlayer player;
    Engine::Provision<AudioPlayer> provided{engine, player};
    Object& root = scene().CreateRoot("root");
    AudioSource& source = root.AddComponent<AudioSource>();
    std::shared_ptr<const AudioClip> a = AudioClip::FromBytes(SilentWav(0.3f), "a");
    std::shared_ptr<const AudioClip> b = AudioClip::FromBytes(SilentWav(0.3f), "b");
};

TEST_F(AudioSourceTest, PlayCutsOffTheClipStillPlaying) {
    source.clip = a;
    source.Play();
    source.clip = b;
    source.Play();
    EXPECT_EQ(player.started(), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(player.playing.size(), 1u);
    EXPECT_EQ(player.playing.begin()->second.clip, "b");
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, MutedSourcesPlaySilentlyAndUnmuteWhilePlaying) {
    source.clip = a;
    source.SetMute(true);
    source.Play();
    ASSERT_EQ(player.playing.size(), 1u);
    EXPECT_EQ(player.playing.begin()->second.volume, 0);
    source.SetMute(false);
    EXPECT_EQ(player.playing.begin()->second.volume, 1);
}

TEST_F(AudioSourceTest, WithoutAClipOrWhenHiddenNothingPlays) {
    source.Play();
    EXPECT_TRUE(player.started().empty());
    source.clip = a;
    source.Play();
    root.SetActive(false);
    EXPECT_TRUE(player.playing.empty());
}

}  // namespace
}  // namespace Brellix
