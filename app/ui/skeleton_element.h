#pragma once
// Plays a skeletal animation on the canvas (the app logo).
#include <string>

#include "app/platform/skeleton.h"
#include "app/ui/root_element.h"

namespace app {

class SkeletonElement : public RootElement {
 public:
  explicit SkeletonElement(const std::string& id);

  engine::SkeletonGraphic* mSkeletonGraphic = nullptr;

  // Loads path + "_Material" (the atlas) and path + "_SkeletonData", replacing any skeleton.
  void SetPath(const std::string& path);
  engine::AnimationState& ani() { return mSkeletonGraphic->animationState(); }
  // Plays the skeleton's first animation on track `layer`; nothing without animations.
  void SetAnimation(bool loop, int layer);
  // Plays / queues a named animation; an empty name throws std::invalid_argument (as does a
  // name the skeleton does not have).
  void SetAnimation(const std::string& name, bool loop, int layer);
  void AddAnimation(const std::string& name, bool loop, int layer, float delay);
  bool ContainsAnimation(const std::string& name) const;
};

}  // namespace app
