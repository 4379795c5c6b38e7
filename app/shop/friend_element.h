#pragma once
// One row of the friend list: when the friend entered the code, the friend's name and the
// gems it paid this player.
#include "app/net/records.h"
#include "app/ui/root_element.h"

namespace app {

class FriendElement : public RootElement {
 public:
  explicit FriendElement(const Invitee& invitee);
};

}  // namespace app
