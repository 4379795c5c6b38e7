// The sound device on SDL's own audio: a callback mixes up to 16 one-shot voices; clips are
// loaded once per resource path and converted to the device's format at load.
#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/media/audio_output.h"
#include "engine/media/voice_mixer.h"
#include "engine/media/wav_clip.h"

namespace engine {

std::unique_ptr<AudioOutput>& OpenAudioOutput();  // audio_output.cpp

namespace {

class DeviceOutput : public AudioOutput {
 public:
  // Null (and "No sound: ..." said) when there is no device.
  static std::unique_ptr<DeviceOutput> Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Info(std::string("No sound: ") + SDL_GetError());
      return nullptr;
    }
    auto out = std::unique_ptr<DeviceOutput>(new DeviceOutput);
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &DeviceOutput::Fill;
    want.userdata = &out->mMixer;
    SDL_AudioSpec have{};
    // The device's own rate saves SDL a second resampling; clips are converted to it at load.
    out->mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out->mDevice == 0) {
      Log::Info(std::string("No sound: ") + SDL_GetError());
      return nullptr;  // the destructor leaves the audio subsystem
    }
    out->mFormat = DeviceFormat{have.freq, have.channels};
    SDL_PauseAudioDevice(out->mDevice, 0);
    return out;
  }

  ~DeviceOutput() override {
    // Closing waits for a running callback, so no voice reads a clip after this.
    if (mDevice != 0) SDL_CloseAudioDevice(mDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Play(const std::string& clipPath, float volume) override {
    const std::vector<int16_t>* clip = Load(clipPath);
    if (!clip) return;
    SDL_LockAudioDevice(mDevice);
    mMixer.Start(*clip, volume);  // false when every voice is busy: this one-shot is dropped
    SDL_UnlockAudioDevice(mDevice);
  }

  int PlayingVoices() override {
    SDL_LockAudioDevice(mDevice);
    const int n = mMixer.Playing();
    SDL_UnlockAudioDevice(mDevice);
    return n;
  }

 private:
  DeviceOutput() = default;

  static void Fill(void* mixer, Uint8* stream, int bytes) {
    static_cast<VoiceMixer*>(mixer)->Mix({reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / 2});
  }

  const std::vector<int16_t>* Load(const std::string& path) {
    if (auto it = mClips.find(path); it != mClips.end()) return &it->second;
    if (mMissing.count(path)) return nullptr;
    if (auto file = Resources::Find(path, {".wav"})) {
      std::string error;
      if (auto samples = LoadWavClip(*file, mFormat, error)) return &(mClips[path] = std::move(*samples));
      Log::Error("Unreadable sound " + file->string() + ": " + error);
    } else {
      Log::Error("Not found " + path);
    }
    mMissing.insert(path);  // said once, not at every tap
    return nullptr;
  }

  SDL_AudioDeviceID mDevice = 0;
  DeviceFormat mFormat;
  VoiceMixer mMixer;
  // Map nodes never move, so a voice can point into a clip while others are loaded.
  std::map<std::string, std::vector<int16_t>> mClips;
  std::set<std::string> mMissing;
};

}  // namespace

bool AudioOutput::Open() {
  if (IfOpen()) return true;
  auto out = DeviceOutput::Open();
  if (!out) return false;
  OpenAudioOutput() = std::move(out);
  return true;
}

}  // namespace engine
