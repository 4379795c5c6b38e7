#pragma once
// The sound player: one-shot clips by resource path ("Sounds/click"), with a mute flag.
// Without an audio device (headless, tests) it stays silent but still records what it was
// asked to play, so tests can read it.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  void PlayOneShot(const std::string& clipPath, float volume = 1.0f);
  bool mute() const { return mMute; }
  void SetMute(bool m) { mMute = m; }
  // Every clip asked for, muted or not, in order.
  const std::vector<std::string>& played() const { return mPlayed; }
  void ClearPlayed() { mPlayed.clear(); }

 private:
  bool mMute = false;
  std::vector<std::string> mPlayed;
};

}  // namespace engine
