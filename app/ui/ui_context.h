#pragma once
// What the elements need from the scene frame above them: whether sound is off, and the one
// audio source their sounds play on. The frame fills it when it makes the global node; left
// empty, elements stay silent.
#include <functional>

#include "app/platform/engine.h"

namespace app {

struct UiContext {
  static inline std::function<bool()> muted;
  static inline std::function<engine::AudioSource*()> audioSource;

  // The source to play an element's sound on, or null when muted or when there is none.
  static engine::AudioSource* SoundSource() {
    if (muted && muted()) return nullptr;
    return audioSource ? audioSource() : nullptr;
  }
};

}  // namespace app
