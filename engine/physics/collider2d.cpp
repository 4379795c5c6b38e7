/*
 * Ties a collider to its node's link in the physics world. Creation acquires the link and
 * attaches; enabling, disabling and every setter then funnel into ShapeChanged, which has the
 * world rebuild the fixtures. Without a link, setters only store their value.
 */
#include "engine/physics/collider2d.h"

#include "engine/core/node.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

Collider2D::~Collider2D() = default;

void Collider2D::OnCreated() {
  mWorld = &PhysicsWorld::Get();
  mLink = &mWorld->Acquire(node());
  mWorld->AttachCollider(*mLink, this);
}

void Collider2D::OnEnabled() {
  mLive = true;
  ShapeChanged();
}

void Collider2D::OnDisabled() {
  mLive = false;
  ShapeChanged();
}

// Unhook clears both members, so the locals keep world and link for the Release that balances
// Acquire. Without a link there is nothing to undo.
void Collider2D::OnDestroyed() {
  if (!mLink) return;
  PhysicsWorld* world = mWorld;
  PhysicsWorld::Link* link = mLink;
  world->DetachCollider(*link, this);
  Unhook();
  world->Release(*link);
}

void Collider2D::Unhook() {
  mWorld = nullptr;
  mLink = nullptr;
  mFixtures.clear();  // the world frees them with its bodies
}

void Collider2D::ShapeChanged() {
  if (mLink) mWorld->RebuildFixtures(*mLink, this);
}

void Collider2D::SetTrigger(bool trigger) {
  mTrigger = trigger;
  ShapeChanged();
}
void Collider2D::SetOffset(Vec2 offset) {
  mOffset = offset;
  ShapeChanged();
}
void Collider2D::SetFriction(float friction) {
  mFriction = friction;
  ShapeChanged();
}
void Collider2D::SetBounciness(float bounciness) {
  mBounciness = bounciness;
  ShapeChanged();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return mLink ? mWorld->LinkRigidbody(*mLink) : nullptr;
}

}  // namespace engine
