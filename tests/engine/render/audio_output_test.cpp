// Sound through SDL2_mixer on SDL's dummy audio driver (a real device as far as the mixer
// knows, with no speaker), and the silent recording when no device is open.
#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/resources.h"
#include "engine/media/audio_output.h"
#include "engine/media/audio_source.h"
#include "tests/engine/core/engine_fixture.h"

using namespace engine;

namespace {

// Half a second of a 16-bit mono square wave.
void WriteWav(const std::filesystem::path& file) {
  const uint32_t rate = 22050, samples = rate / 2, bytes = samples * 2;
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
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 50) % 2 ? 8000 : -8000));
}

class AudioTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::create_directories(dataDir / "assets" / "Sounds");
    WriteWav(dataDir / "assets" / "Sounds" / "click.wav");
    Resources::SetRoot(dataDir / "assets");
  }
  void TearDown() override {
    AudioOutput::Close();
    Resources::SetRoot({});
    EngineTest::TearDown();
  }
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
  ASSERT_NE(AudioOutput::IfOpen(), nullptr);
  auto n = Node::Create("GlobalObject");
  auto* src = n->AddComponent<AudioSource>();
  src->PlayOneShot("Sounds/click");
  EXPECT_EQ(Mix_Playing(-1), 1);
  src->PlayOneShot("Sounds/click", 0.5f);
  EXPECT_EQ(Mix_Playing(-1), 2);
  Mix_HaltChannel(-1);
  src->SetMute(true);
  src->PlayOneShot("Sounds/click");
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(src->played().size(), 3u);
  AudioOutput::Close();
  EXPECT_EQ(AudioOutput::IfOpen(), nullptr);
}

TEST_F(AudioTest, MissingClipIsLoggedOnceAndPlaysNothing) {
  ASSERT_TRUE(AudioOutput::Open());
  LogCapture logs;
  AudioOutput::IfOpen()->Play("Sounds/none", 1);
  AudioOutput::IfOpen()->Play("Sounds/none", 1);
  AudioOutput::IfOpen()->Play("../outside", 1);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(logs.Count("Not found Sounds/none"), 1);
  EXPECT_EQ(logs.Count("Not found ../outside"), 1);
}

}  // namespace
