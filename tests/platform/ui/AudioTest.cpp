#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>

#include "platform/engine/EngineFixture.h"
#include "platform/log/Log.h"
#include "platform/ui/AudioSource.h"

namespace Brellix {
namespace {

// A WAV file of `seconds` of silence, 16-bit mono.
std::vector<std::uint8_t> Wav(float seconds, int rate = 8000) {
    std::uint32_t data = static_cast<std::uint32_t>(seconds * rate) * 2;
    std::vector<std::uint8_t> b;
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(data, 4);
    b.resize(b.size() + data, 0);
    return b;
}

class RecordingPlayer : public AudioPlayer {
  public:
    struct Playing {
        std::string clip;
        float volume;
    };
    std::map<Voice, Playing> playing;
    std::vector<std::string> started;

    Voice Play(const AudioClip& clip, float volume) override {
        playing[++_next] = {clip.name(), volume};
        started.push_back(clip.name());
        return _next;
    }
    void Stop(Voice v) override { playing.erase(v); }
    bool IsPlaying(Voice v) const override { return playing.count(v) > 0; }
    void SetVolume(Voice v, float volume) override { playing.at(v).volume = volume; }

  private:
    Voice _next = 0;
};

TEST(AudioClipTest, ReadsTheLengthFromTheHeaderAndRefusesOtherFiles) {
    auto clip = AudioClip::FromBytes(Wav(0.25f), "correcto");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->channels(), 1);

    LogCapture log;
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(AudioClip::FromBytes(png, "foto"));
    auto truncated = Wav(0.25f);
    truncated.resize(30);  // ends inside the format chunk
    EXPECT_FALSE(AudioClip::FromBytes(truncated, "corto"));
    EXPECT_FALSE(AudioClip::Load("/nonexistent/clip.wav"));
    EXPECT_EQ(log.Lines().size(), 3u);
}

class AudioSourceTest : public Testing::EngineTest {
  protected:
    RecordingPlayer player;
    AudioPlayer::Installation installed{player};
    Object& root = scene().CreateRoot("root");
    AudioSource& source = root.AddComponent<AudioSource>();
    std::shared_ptr<const AudioClip> a = AudioClip::FromBytes(Wav(0.3f), "a");
    std::shared_ptr<const AudioClip> b = AudioClip::FromBytes(Wav(0.3f), "b");
};

TEST_F(AudioSourceTest, PlayCutsOffTheClipStillPlaying) {
    source.clip = a;
    source.Play();
    source.clip = b;
    source.Play();
    EXPECT_EQ(player.started, (std::vector<std::string>{"a", "b"}));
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
    EXPECT_TRUE(player.started.empty());
    source.clip = a;
    source.Play();
    root.SetActive(false);
    EXPECT_TRUE(player.playing.empty());
}

}  // namespace
}  // namespace Brellix
