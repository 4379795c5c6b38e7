#pragma once
// A WAV file read whole and converted once, at load, to the sound device's format (16-bit
// samples at the device's rate and channel count), so mixing never converts.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct DeviceFormat {
  int rate = 44100;
  int channels = 2;
};

// The samples, interleaved; nothing (and why in `error`) when the file is unreadable.
std::optional<std::vector<int16_t>> LoadWavClip(const std::filesystem::path& file, DeviceFormat to,
                                                std::string& error);

}  // namespace engine
