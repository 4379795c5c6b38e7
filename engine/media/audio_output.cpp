/*
 * Keeps the one open output in a function-local static, null until AudioOutput::Open() fills it.
 */
#include "engine/media/audio_output.h"

#include <memory>

namespace engine {

std::unique_ptr<AudioOutput>& OpenAudioOutput() {
  static std::unique_ptr<AudioOutput> out;
  return out;
}

AudioOutput* AudioOutput::IfOpen() { return OpenAudioOutput().get(); }

void AudioOutput::Close() { OpenAudioOutput().reset(); }

}  // namespace engine
