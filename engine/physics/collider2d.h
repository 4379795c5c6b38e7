#pragma once
// Base of the 2-D colliders. A collider shapes the body of its node: the node's Rigidbody2D,
// or a static body of its own when the node has none. Shapes are given in the node's local
// units and scaled by the node's lossy scale (x, y) when the fixtures are built.
// A disabled collider (or one on an inactive node) has no fixtures, so it touches nothing.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Rigidbody2D;

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  // A trigger reports overlaps (OnTriggerEnter) and never stops a body.
  bool isTrigger() const { return mTrigger; }
  void SetTrigger(bool trigger);
  Vec2 offset() const { return mOffset; }
  void SetOffset(Vec2 offset);
  float friction() const { return mFriction; }
  void SetFriction(float friction);
  float bounciness() const { return mBounciness; }
  void SetBounciness(float bounciness);

  Rigidbody2D* attachedRigidbody() const;
  int fixtureCount() const { return static_cast<int>(mFixtures.size()); }
  uint64_t serial() const { return mSerial; }

  // One convex piece of the shape, in node-local units (offset included).
  struct Piece {
    bool circle = false;
    Vec2 center;                // circle
    float radius = 0;           // circle
    std::vector<Vec2> points;   // polygon: convex, 3 to 8 points
  };
  virtual std::vector<Piece> Pieces() const = 0;

  void OnCreated() final;
  void OnEnabled() final;
  void OnDisabled() final;
  void OnDestroyed() final;

 protected:
  void ShapeChanged();  // subclasses call this when their geometry changes

 private:
  friend class PhysicsWorld;
  void Unhook();

  bool mTrigger = false;
  Vec2 mOffset;
  float mFriction = 0.4f;
  float mBounciness = 0;
  bool mLive = false;
  uint64_t mSerial = 0;
  Vec2 mBuiltScale{1, 1};
  std::vector<b2Fixture*> mFixtures;
  PhysicsWorld* mWorld = nullptr;
  PhysicsWorld::Link* mLink = nullptr;
};

}  // namespace engine
