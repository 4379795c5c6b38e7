// The sound device on SDL's dummy audio driver (a real device as far as our mixer knows, with
// no speaker), WAV clips converted to its format, and the silent recording when no device is open.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/resources.h"
#include "engine/media/audio_output.h"
#include "engine/media/audio_source.h"
#include "engine/media/wav_clip.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;

namespace {

constexpr int16_t kLevel = 8000;

// A 16-bit mono square wave of ±kLevel; long enough that no voice ends while a test looks.
void WriteWav(const std::filesystem::path& file, uint32_t rate, uint32_t samples) {
  const uint32_t bytes = samples * 2;
  std::ofstream o(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  o.write("RIFF", 4);
  u32(36 + bytes);
  o.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  o.write("data", 4);
  u32(bytes);
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 50) % 2 ? kLevel : -kLevel));
}

class AudioTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sounds = dataDir / "assets" / "Sounds";
    std::filesystem::create_directories(sounds);
    WriteWav(sounds / "click.wav", 22050, 22050 * 10);
    WriteWav(sounds / "tick.wav", 22050, 1000);
    std::ofstream(sounds / "broken.wav") << "RIFF but not a wave";
    Resources::SetRoot(dataDir / "assets");
  }
  void TearDown() override {
    AudioOutput::Close();
    Resources::SetRoot({});
    EngineTest::TearDown();
  }
  std::filesystem::path sounds;
};

TEST_F(AudioTest, WithoutADeviceSourcesStaySilentButRecordWhatTheyPlay) {
  ASSERT_EQ(AudioOutput::IfOpen(), nullptr);
  auto n = Node::Create("GlobalObject");
  auto* src = n->AddComponent<AudioSource>();
  src->PlayOneShot("Sounds/click");
  src->SetMute(true);
  src->PlayOneShot("Sounds/win");
  EXPECT_EQ(src->played(), (std::vector<std::string>{"Sounds/click", "Sounds/win"}));
}

TEST_F(AudioTest, OpenDevicePlaysClipsByPathUnlessMuted) {
  ASSERT_TRUE(AudioOutput::Open());
  AudioOutput* out = AudioOutput::IfOpen();
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(AudioOutput::Open());  // a second open keeps the device
  EXPECT_EQ(AudioOutput::IfOpen(), out);
  auto n = Node::Create("GlobalObject");
  auto* src = n->AddComponent<AudioSource>();
  src->PlayOneShot("Sounds/click");
  EXPECT_EQ(out->PlayingVoices(), 1);
  src->PlayOneShot("Sounds/click", 0.5f);
  EXPECT_EQ(out->PlayingVoices(), 2);
  src->SetMute(true);
  src->PlayOneShot("Sounds/click");
  EXPECT_EQ(out->PlayingVoices(), 2);
  EXPECT_EQ(src->played().size(), 3u);
  AudioOutput::Close();
  EXPECT_EQ(AudioOutput::IfOpen(), nullptr);
  // The device opens again after a close.
  ASSERT_TRUE(AudioOutput::Open());
  EXPECT_EQ(AudioOutput::IfOpen()->PlayingVoices(), 0);
}

TEST_F(AudioTest, DeviceMixesVoicesToTheirEndAndFreesThem) {
  ASSERT_TRUE(AudioOutput::Open());
  AudioOutput::IfOpen()->Play("Sounds/tick", 1);
  AudioOutput::IfOpen()->Play("Sounds/tick", 0.5f);
  // The dummy driver pulls samples at the real rate: 45 ms of clip.
  for (int i = 0; i < 500 && AudioOutput::IfOpen()->PlayingVoices() > 0; ++i) SDL_Delay(10);
  EXPECT_EQ(AudioOutput::IfOpen()->PlayingVoices(), 0);
}

TEST_F(AudioTest, OneShotsPastSixteenVoicesAreDropped) {
  ASSERT_TRUE(AudioOutput::Open());
  for (int i = 0; i < 20; ++i) AudioOutput::IfOpen()->Play("Sounds/click", 1);
  EXPECT_EQ(AudioOutput::IfOpen()->PlayingVoices(), 16);
}

TEST_F(AudioTest, MissingOrUnreadableClipIsLoggedOnceAndPlaysNothing) {
  ASSERT_TRUE(AudioOutput::Open());
  const struct {
    const char* path;
    std::string log;
  } cases[] = {
      {"Sounds/none", "Not found Sounds/none"},
      {"../outside", "Not found ../outside"},
      {"Sounds/broken", "Unreadable sound " + (sounds / "broken.wav").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture logs;
    AudioOutput::IfOpen()->Play(c.path, 1);
    AudioOutput::IfOpen()->Play(c.path, 1);
    EXPECT_EQ(AudioOutput::IfOpen()->PlayingVoices(), 0);
    EXPECT_EQ(logs.Count(c.log), 1);
  }
}

TEST_F(AudioTest, WavClipIsConvertedToTheDeviceFormat) {
  for (const DeviceFormat to : {DeviceFormat{22050, 1}, DeviceFormat{44100, 2}, DeviceFormat{48000, 2}}) {
    SCOPED_TRACE(std::to_string(to.rate) + " Hz, " + std::to_string(to.channels) + " channels");
    std::string error;
    auto samples = LoadWavClip(sounds / "click.wav", to, error);
    ASSERT_TRUE(samples) << error;
    // Ten seconds whatever the rate, to the frame (a lost tail would cut a short click), in
    // whole frames.
    const double frames = static_cast<double>(samples->size()) / to.channels;
    EXPECT_EQ(samples->size() % to.channels, 0u);
    EXPECT_NEAR(frames, 10.0 * to.rate, 2);
    // The square wave keeps its level in every channel (the resampler rings at each edge, so
    // the mean, not the peak).
    const size_t mid = samples->size() / 2 / to.channels * to.channels;
    for (int ch = 0; ch < to.channels; ++ch) {
      double sum = 0;
      for (size_t f = 0; f < 4410; ++f) sum += std::abs((*samples)[mid + f * to.channels + ch]);
      EXPECT_NEAR(sum / 4410, kLevel, kLevel * 0.1) << "channel " << ch;
    }
  }
}

TEST_F(AudioTest, UnreadableWavSaysWhy) {
  std::string error;
  EXPECT_FALSE(LoadWavClip(sounds / "broken.wav", {}, error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(LoadWavClip(sounds / "absent.wav", {}, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
