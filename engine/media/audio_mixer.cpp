// The sound device through SDL2_mixer: one-shot clips on free channels, loaded once per
// resource path.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/media/audio_output.h"

namespace engine {

std::unique_ptr<AudioOutput>& OpenAudioOutput();  // audio_output.cpp

namespace {

class MixerOutput : public AudioOutput {
 public:
  ~MixerOutput() override {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : mClips) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Play(const std::string& clipPath, float volume) override {
    Mix_Chunk* chunk = Load(clipPath);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) return;  // every channel busy: this one-shot is dropped
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
  }

 private:
  Mix_Chunk* Load(const std::string& path) {
    if (auto it = mClips.find(path); it != mClips.end()) return it->second;
    if (mMissing.count(path)) return nullptr;
    Mix_Chunk* chunk = nullptr;
    if (auto file = Resources::Find(path, {".wav", ".ogg"})) {
      chunk = Mix_LoadWAV(file->c_str());
      if (!chunk) Log::Error("Unreadable sound " + file->string() + ": " + Mix_GetError());
    } else {
      Log::Error("Not found " + path);
    }
    if (!chunk) {
      mMissing.insert(path);  // said once, not at every tap
      return nullptr;
    }
    mClips[path] = chunk;
    return chunk;
  }

  std::map<std::string, Mix_Chunk*> mClips;
  std::set<std::string> mMissing;
};

}  // namespace

bool AudioOutput::Open() {
  if (IfOpen()) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("No sound: ") + SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Info(std::string("No sound: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(16);
  OpenAudioOutput() = std::make_unique<MixerOutput>();
  return true;
}

}  // namespace engine
