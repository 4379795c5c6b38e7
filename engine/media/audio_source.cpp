/*
 * Records each requested clip before the mute and device checks decide whether it is played.
 */
#include "engine/media/audio_source.h"

#include "engine/media/audio_output.h"

namespace engine {

void AudioSource::PlayOneShot(const std::string& clipPath, float volume) {
  mPlayed.push_back(clipPath);
  if (mMute) return;
  if (auto* out = AudioOutput::IfOpen()) out->Play(clipPath, volume);
}

}  // namespace engine
