#pragma once
// The scroll component of scroll views, with pull-to-load hooks for paged lists: a drag
// that ends past the end of the content asks for more, one that ends past the start asks
// for new rows. While an action runs (until it calls its completion) no other starts.
#include <functional>

#include "app/platform/engine.h"

namespace app {

class MyScrollRect : public engine::ScrollRect {
 public:
  using LoadAction = std::function<void(std::function<void()> done)>;

  bool isLoadingMore = false;
  LoadAction loadingMoreAction;
  bool isLoadingNew = false;
  LoadAction loadingNewAction;

  void OnEndDrag(engine::PointerEventData& e) override;

 private:
  std::function<void()> Completion(bool MyScrollRect::*flag);
};

}  // namespace app
