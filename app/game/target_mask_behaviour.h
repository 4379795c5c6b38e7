#pragma once
// A timed reveal of an image: a rectangular mask hides it, then uncovers it from the top
// edge down over `sum` frames; `endCallback` runs once, the frame after.
#include <cstdint>
#include <functional>

#include "app/platform/engine.h"

namespace app {

class TargetMaskBehaviour : public engine::Component {
 public:
  engine::RectMask2D* mMask = nullptr;
  bool mTrigger = false;
  int32_t sum = 180;
  int32_t cur = 0;
  std::function<void()> endCallback;
  float mTopPadding = 0;

  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace app
