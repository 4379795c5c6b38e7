#pragma once
// The sound device. Opened by the app's runner when a window (and a device) exists; headless
// runs (and every test but the device's own) never open it, and sources then stay silent.
#include <string>

namespace engine {

class AudioOutput {
 public:
  // The open output of the current engine, or null.
  static AudioOutput* IfOpen();
  // Opens the device; false (and silent play) when there is none.
  static bool Open();
  static void Close();

  // Plays a clip by resource path ("Sounds/click": a .wav) at volume 0..1; clips are loaded
  // once. Dropped when all 16 voices are busy.
  virtual void Play(const std::string& clipPath, float volume) = 0;
  // How many voices are sounding now.
  virtual int PlayingVoices() = 0;
  virtual ~AudioOutput() = default;
};

}  // namespace engine
