#pragma once
// The simulated ad network: when a rewarded video has been watched it signs a proof of the
// view for the viewer (the ad user id, which is the player's uid) and tells the game server
// about it, server to server, before the host gets the proof.

#include "common/ad_proof.h"
#include "providers/settings.h"

#include <cstdint>
#include <string>

namespace providers {

struct View {
  common::AdProof proof;
  bool notified = false;  // the game server took the notice
};

class AdNetwork {
 public:
  explicit AdNetwork(const Settings& settings) : mSettings(settings) {}

  // A completed view of `adUnit` by `userId` at `now`: signed, and the game server told.
  View CompleteView(const std::string& userId, const std::string& adUnit, std::int64_t now) const;

 private:
  bool Notify(const common::AdProof& proof) const;
  const Settings& mSettings;
};

}  // namespace providers
