#pragma once
// Sizes a picture so it covers the reference area of its canvas without distortion.
#include "app/platform/engine.h"

namespace app {

class ContentModeBehaviour : public engine::Component {
 public:
  enum class ContentMode { Fit = 0, Fill = 1, AspectFill = 2, TopAspectFill = 3, BottomAspectFill = 4,
                           LeftAspectFill = 5, RightAspectFill = 6 };

  ContentMode contentMode() const { return mContentMode; }
  void SetContentMode(ContentMode m) { mContentMode = m; }

  // Applies the sizing now. Every mode covers the area (aspect fill); no screen asks for
  // another rule.
  void tranformer();
  void OnStart() override { tranformer(); }

 private:
  ContentMode mContentMode = ContentMode::Fit;
};

}  // namespace app
