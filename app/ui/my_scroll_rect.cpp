/*
 * Turns the end of a drag into at most one load request, held off by busy flags that the action's
 * completion clears.
 */
#include "app/ui/my_scroll_rect.h"

#include <memory>

namespace app {

std::function<void()> MyScrollRect::Completion(bool MyScrollRect::*flag) {
  std::weak_ptr<engine::Node> self = node().shared();
  MyScrollRect* me = this;
  // One call clears the flag; a second call (or one after the list is gone) does nothing.
  auto used = std::make_shared<bool>(false);
  return [self, me, flag, used] {
    if (*used) return;
    *used = true;
    auto n = self.lock();
    if (!n || n->destroyed()) return;
    // The raw pointer is only compared until the live node's component list confirms it.
    for (auto* s : n->GetComponents<MyScrollRect>())
      if (s == me) me->*flag = false;
  };
}

void MyScrollRect::OnEndDrag(engine::PointerEventData& e) {
  engine::ScrollRect::OnEndDrag(e);
  float p = verticalNormalizedPosition();
  if (p < 0.025f && loadingMoreAction && !isLoadingMore && !isLoadingNew) {
    // Set before the call because the action may complete at once; setting it afterwards would
    // leave the flag stuck on.
    isLoadingMore = true;
    auto action = loadingMoreAction;
    action(Completion(&MyScrollRect::isLoadingMore));
  }
  if (p > 1.025f && loadingNewAction && !isLoadingMore && !isLoadingNew) {
    isLoadingNew = true;
    auto action = loadingNewAction;
    action(Completion(&MyScrollRect::isLoadingNew));
  }
}

}  // namespace app
