#pragma once
// World renderers below a node with a SortingGroup are sorted as one: at the group's sorting
// order and the depth of the group's origin, and in tree order among themselves. A card and
// the text on it stay together however the card is turned.
#include "engine/core/component.h"

namespace engine {

class SortingGroup : public Component {
 public:
  int sortingOrder = 0;
};

}  // namespace engine
