#pragma once
// The sound device's mixing, apart from the device so it can be run on a plain buffer: up to
// 16 one-shot voices of 16-bit clips already in the device's format, each with its own volume,
// summed and clipped into the output. Not thread-safe: the device locks around every call.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace engine {

class VoiceMixer {
 public:
  static constexpr int kVoices = 16;

  // Starts `samples` (interleaved in the output's channel layout) at `volume`, clamped to
  // 0..1. False when every voice is busy (the one-shot is dropped) or the clip is empty.
  // The samples must outlive the voice.
  bool Start(std::span<const int16_t> samples, float volume);
  // Overwrites `out` with the sum of the playing voices and moves them on; a voice that
  // reaches its clip's end frees its slot.
  void Mix(std::span<int16_t> out);
  int Playing() const;

 private:
  struct Voice {
    std::span<const int16_t> samples;
    size_t next = 0;
    int32_t gain = 0;  // volume in 1/65536ths
  };
  std::array<Voice, kVoices> mVoices{};
};

}  // namespace engine
