#pragma once
// The friends who entered this player's code, newest first, 50 to a page: pulling past the
// end fetches the next page, pulling past the start reloads from the first.
#include <functional>
#include <memory>
#include <vector>

#include "app/frame/my_window_element.h"
#include "app/net/records.h"
#include "app/ui/scroll_view_element.h"

namespace app {

class FriendListWindow : public MyWindowElement {
 public:
  static constexpr float kRowWidth = 885;
  static constexpr float kRowHeight = 120;

  FriendListWindow();

  int32_t mPage = 1;
  int32_t mSize = 50;
  std::shared_ptr<ScrollViewElement> scrollView;
  std::vector<Invitee> friends;
  bool isLoading = false;

  using Done = std::function<void()>;
  void LoadNew(Done done);
  void LoadMore(Done done);
  void Clear();
  void AddFriends(const std::vector<Invitee>& invitees);

 private:
  void Load(bool fromStart, Done done);
  void BuildTitle();
};

}  // namespace app
