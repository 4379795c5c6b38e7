#pragma once
// The player's small settings: sound on or off (kept on the device under "mute"), the chosen
// knife and the last star rating (memory only).
#include <cstdint>

namespace app {

class GlobalSettings {
 public:
  static GlobalSettings& only();

  // Muted when the stored integer is 1; anything else (or nothing) is sound on.
  bool mute() const;
  // Stores 1 or 0 and mutes or unmutes the global audio source at once.
  void SetMute(bool m);

  static inline int32_t weaponIndex = 0;
  static inline int32_t rate = 0;

 private:
  GlobalSettings() = default;
};

}  // namespace app
