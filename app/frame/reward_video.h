#pragma once
// A rewarded video for a screen: once it ends, `watched` runs with the network's report of the
// view (the proof the server checks) while `alive` still lives. A video that did not play is
// told to the player ("No more ads now!") and `refused` runs, which unlocks the screen's buttons.
#include <functional>
#include <string>

#include "app/frame/toast.h"
#include "app/host/bridge.h"
#include "app/platform/weak.h"

namespace app {

template <class T>
void ShowRewardVideo(Weak<T> alive, std::function<void()> refused, std::function<void(const std::string&)> watched) {
  Bridge::ShowAd(Bridge::AdMode::RewardVideo, "",
                 [alive, refused = std::move(refused), watched = std::move(watched)](
                     bool success, Bridge::AdStatus, const std::string& msg) {
                   if (!alive) return;
                   if (!success) {
                     Toast::ShowToast("No more ads now!", 2.0f);
                     if (refused) refused();
                     return;
                   }
                   watched(msg);
                 });
}

}  // namespace app
