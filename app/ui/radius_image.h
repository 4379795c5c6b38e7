#pragma once
// An image drawn as a rectangle whose chosen corners are quarter-circle fans: panels,
// badges, bars and input backgrounds without sprite art.
#include "app/platform/engine.h"

namespace app {

class RadiusImage : public engine::Image {
 public:
  enum RectCorner : int32_t { None = 0, TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8, All = -1 };
  static constexpr int32_t MinTriangleNum = 1;
  static constexpr int32_t MaxTriangleNum = 20;

  float Radius = 0;
  int32_t TriangleNum = 10;

  int32_t rectCorner() const { return mRectCorner; }
  void SetRectCorner(int32_t c) {
    mRectCorner = c;
    SetVerticesDirty();
  }

  struct Dimensions {
    float x0, y0, x1, y1;
  };
  // The rectangle drawn: the node's rectangle without the sprite's transparent border.
  Dimensions GetDrawingDimensions(bool shouldPreserveAspect) const;
  void PopulateMesh(engine::UIMesh& mesh) override;

 private:
  int32_t mRectCorner = All;
};

}  // namespace app
