#pragma once
// What a feature scene tells the main menu as it goes back to it. The menu sits above every
// feature room and is reached by name, so the flag waits here for its next entry.
namespace app {

struct MenuReturn {
  // Set by the knife selection, shop, invitation and lottery scenes when their back button
  // returns to the menu: the menu may then show an interstitial video.
  static inline bool didBackWithAd = false;
};

}  // namespace app
