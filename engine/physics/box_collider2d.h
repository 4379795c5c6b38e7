#pragma once
#include "engine/physics/collider2d.h"

namespace engine {

// An axis-aligned box (in the node's frame) of `size`, centred on the offset.
class BoxCollider2D : public Collider2D {
 public:
  explicit BoxCollider2D(Vec2 size = {1, 1}) : mSize(size) {}
  Vec2 size() const { return mSize; }
  void SetSize(Vec2 size);
  std::vector<Piece> Pieces() const override;

 private:
  Vec2 mSize;
};

}  // namespace engine
