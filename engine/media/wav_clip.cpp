#include "engine/media/wav_clip.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace engine {

std::optional<std::vector<int16_t>> LoadWavClip(const std::filesystem::path& file, DeviceFormat to,
                                                std::string& error) {
  SDL_AudioSpec spec{};
  Uint8* raw = nullptr;
  Uint32 rawBytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &raw, &rawBytes)) {
    error = SDL_GetError();
    return std::nullopt;
  }
  std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> rawOwner(raw, &SDL_FreeWAV);
  // SDL_AudioCVT converts the whole clip in one go; an SDL_AudioStream flush would drop the
  // last ~20 ms of a resampled clip, which is half of a short click.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(to.channels),
                        to.rate) < 0) {
    error = SDL_GetError();
    return std::nullopt;
  }
  // The conversion works in place in a buffer big enough for every step of it.
  std::vector<Uint8> buffer(static_cast<size_t>(rawBytes) * static_cast<size_t>(cvt.len_mult));
  std::copy(raw, raw + rawBytes, buffer.begin());
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(rawBytes);
  if (SDL_ConvertAudio(&cvt) != 0) {
    error = SDL_GetError();
    return std::nullopt;
  }
  // Whole frames only: a voice ends on a frame, or the channels would swap after it.
  const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(to.channels);
  const size_t bytes = static_cast<size_t>(cvt.len_cvt) / frameBytes * frameBytes;
  std::vector<int16_t> samples(bytes / sizeof(int16_t));
  std::memcpy(samples.data(), buffer.data(), bytes);
  return samples;
}

}  // namespace engine
