// The mixing the sound device's callback runs, on plain buffers: sums, volumes, clipping,
// voices carried across callbacks and freed at their clip's end.
#include <gtest/gtest.h>

#include <vector>

#include "engine/media/voice_mixer.h"

using namespace engine;

namespace {

using Samples = std::vector<int16_t>;

Samples Mixed(VoiceMixer& m, size_t n) {
  Samples out(n, 12345);  // whatever was in the device's buffer before
  m.Mix(out);
  return out;
}

TEST(VoiceMixerTest, SumsVoicesAtTheirVolumesAndClipsAtFullScale) {
  const Samples a{1000, -1000, 1000, -1000}, b{2000, 4000};
  const Samples loud{30000, -30000, 20000}, quiet{8000, -8000, 0};
  const struct {
    const char* name;
    std::vector<std::pair<const Samples*, float>> voices;
    Samples expected;
  } cases[] = {
      {"silence", {}, {0, 0, 0, 0, 0}},
      {"one clip, then silence", {{&a, 1.0f}}, {1000, -1000, 1000, -1000, 0}},
      {"two clips summed", {{&a, 1.0f}, {&b, 1.0f}}, {3000, 3000, 1000, -1000, 0}},
      {"per-voice volume", {{&a, 0.5f}, {&b, 0.25f}}, {1000, 500, 500, -500, 0}},
      {"volume clamped to 0..1", {{&a, 2.0f}, {&b, -1.0f}}, {1000, -1000, 1000, -1000, 0}},
      {"clipped, not wrapped", {{&loud, 1.0f}, {&loud, 1.0f}, {&quiet, 1.0f}}, {32767, -32768, 32767, 0, 0}},
      {"volume applied before the sum", {{&loud, 0.5f}, {&loud, 0.5f}}, {30000, -30000, 20000, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceMixer m;
    for (const auto& [clip, volume] : c.voices) ASSERT_TRUE(m.Start(*clip, volume));
    EXPECT_EQ(Mixed(m, c.expected.size()), c.expected);
    EXPECT_EQ(m.Playing(), 0);
  }
}

TEST(VoiceMixerTest, VoiceGoesOnAcrossCallbacksOfAnySize) {
  // A ramp longer than the mixer's inner block, mixed in one call and in uneven pieces.
  Samples ramp(3000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 7 - 10000);
  for (size_t piece : {size_t{1}, size_t{511}, size_t{1024}, size_t{4096}}) {
    SCOPED_TRACE(piece);
    VoiceMixer m;
    ASSERT_TRUE(m.Start(ramp, 1.0f));
    Samples heard;
    while (heard.size() < ramp.size()) {
      Samples part = Mixed(m, piece);
      heard.insert(heard.end(), part.begin(), part.end());
      EXPECT_EQ(m.Playing(), heard.size() < ramp.size() ? 1 : 0);
    }
    Samples expected = ramp;
    expected.resize(heard.size(), 0);  // silence after its end
    EXPECT_EQ(heard, expected);
  }
}

TEST(VoiceMixerTest, SixteenVoicesAtMostAndAFinishedVoiceFreesItsSlot) {
  const Samples shortClip{100, 100}, longClip{100, 100, 100, 100};
  VoiceMixer m;
  for (int i = 0; i < VoiceMixer::kVoices; ++i) ASSERT_TRUE(m.Start(i % 2 ? longClip : shortClip, 1.0f));
  EXPECT_FALSE(m.Start(shortClip, 1.0f));  // dropped
  EXPECT_EQ(m.Playing(), 16);
  EXPECT_EQ(Mixed(m, 2), (Samples{1600, 1600}));
  EXPECT_EQ(m.Playing(), 8);  // the short ones ended
  ASSERT_TRUE(m.Start(shortClip, 0.5f));
  EXPECT_EQ(Mixed(m, 3), (Samples{850, 850, 0}));
  EXPECT_EQ(m.Playing(), 0);
  EXPECT_FALSE(m.Start(Samples{}, 1.0f));  // an empty clip takes no voice
  EXPECT_EQ(m.Playing(), 0);
}

}  // namespace
