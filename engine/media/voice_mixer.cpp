#include "engine/media/voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool VoiceMixer::Start(std::span<const int16_t> samples, float volume) {
  if (samples.empty()) return false;
  for (Voice& v : mVoices) {
    if (!v.samples.empty()) continue;
    v.samples = samples;
    v.next = 0;
    // NaN counts as silence, like any volume below 0.
    v.gain = static_cast<int32_t>(std::lround(std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f) * 65536));
    return true;
  }
  return false;
}

void VoiceMixer::Mix(std::span<int16_t> out) {
  // The sum is taken in 32 bits a block at a time and clipped once, so voices that together
  // pass full scale clip instead of wrapping round.
  constexpr size_t kBlock = 512;
  int32_t sum[kBlock];
  for (size_t start = 0; start < out.size(); start += kBlock) {
    const size_t n = std::min(kBlock, out.size() - start);
    std::fill_n(sum, n, 0);
    for (Voice& v : mVoices) {
      if (v.samples.empty()) continue;
      const size_t take = std::min(n, v.samples.size() - v.next);
      const int16_t* src = v.samples.data() + v.next;
      for (size_t i = 0; i < take; ++i) sum[i] += static_cast<int32_t>((int64_t{src[i]} * v.gain) >> 16);
      v.next += take;
      if (v.next == v.samples.size()) v = Voice{};
    }
    for (size_t i = 0; i < n; ++i) out[start + i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
  }
}

int VoiceMixer::Playing() const {
  return static_cast<int>(std::count_if(mVoices.begin(), mVoices.end(), [](const Voice& v) { return !v.samples.empty(); }));
}

}  // namespace engine
