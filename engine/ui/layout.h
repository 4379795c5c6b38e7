#pragma once
// Layout groups and size fitters, applied by the layout pass (a Layout-phase handler of the
// frame loop) before drawing, whenever something under them changed.
//   Linear groups place active children one after another along their axis with spacing,
//   children keep their own sizes unless the group controls them; grids resize children to
//   the cell size and fill rows (or columns) from the start corner.
//   A size fitter on an axis set to PreferredSize keeps the node's size equal to its
//   content's preferred size (a layout group's block, or a text's preferred size).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"

namespace engine {

// Something with a preferred size on an axis (0 = x, 1 = y), in canvas units.
class LayoutSource {
 public:
  virtual ~LayoutSource() = default;
  virtual float PreferredSize(int axis) const = 0;
  virtual float MinSize(int axis) const { return PreferredSize(axis) * 0; }
};

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component, public LayoutSource {
 public:
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  Padding padding;
  // Lays out the node's active children now.
  virtual void Apply() = 0;
  bool takesPartInLayout() const override { return true; }
};

class LinearLayoutGroup : public LayoutGroup {
 public:
  explicit LinearLayoutGroup(bool vertical) : mVertical(vertical) {}
  bool vertical() const { return mVertical; }
  float spacing = 0;
  bool childControlWidth = true, childControlHeight = true;
  bool childScaleWidth = false, childScaleHeight = false;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
  bool reverseArrangement = false;
  void Apply() override;
  float PreferredSize(int axis) const override;

 private:
  bool mVertical;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  void Apply() override;
  float PreferredSize(int axis) const override;
};

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void Apply();
  bool takesPartInLayout() const override { return true; }
};

// The layout pass over every open scene: fitters and groups, innermost first.
class LayoutSystem {
 public:
  static void RunPass();
  // Registers the pass with the frame loop of the current engine (idempotent).
  static void Install();
};

}  // namespace engine
