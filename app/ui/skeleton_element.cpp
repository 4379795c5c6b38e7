/*
 * Shows a skeleton whose material and data share one path prefix, and passes animation requests on
 * to the graphic's animation state. SetPath has to come first, since the animations are looked up
 * in the data it loads.
 */
#include "app/ui/skeleton_element.h"

#include <stdexcept>

namespace app {

SkeletonElement::SkeletonElement(const std::string& id) : RootElement(id) {
  mSkeletonGraphic = AddComponent<engine::SkeletonGraphic>();
}

void SkeletonElement::SetPath(const std::string& path) {
  mSkeletonGraphic->LoadMaterial(path + "_Material");
  mSkeletonGraphic->SetSkeletonData(engine::SkeletonData::Load(path + "_SkeletonData"));
}

void SkeletonElement::SetAnimation(bool loop, int layer) {
  const auto& data = mSkeletonGraphic->skeletonData();
  // Without data, or with an empty list, the tracks stay as they are; front() on an empty list
  // would be undefined behaviour.
  if (!data || data->animations().empty()) return;
  ani().SetAnimation(layer, data->animations().front().name, loop);
}

void SkeletonElement::SetAnimation(const std::string& name, bool loop, int layer) {
  if (name.empty()) throw std::invalid_argument("SetAnimation needs an animation name");
  ani().SetAnimation(layer, name, loop);
}

void SkeletonElement::AddAnimation(const std::string& name, bool loop, int layer, float delay) {
  if (name.empty()) throw std::invalid_argument("AddAnimation needs an animation name");
  ani().AddAnimation(layer, name, loop, delay);
}

bool SkeletonElement::ContainsAnimation(const std::string& name) const {
  const auto& data = mSkeletonGraphic->skeletonData();
  // Null data answers false before the lookup is reached.
  return data && data->FindAnimation(name);
}

}  // namespace app
