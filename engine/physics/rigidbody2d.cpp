/*
 * Connects a node's rigid body settings to a Box2D body held by the shared PhysicsWorld. OnCreated
 * acquires the node's link and OnDestroyed gives it back; in between, mLink is non-null and motion
 * is read from the body itself. Setting changes are stored in fields first, then Refresh has the
 * world apply them, so they also work with no link.
 */
#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::OnCreated() {
  PhysicsWorld& world = PhysicsWorld::Get();
  PhysicsWorld::Link& link = world.Acquire(node());
  // A second rigid body on the node returns its acquired link and leaves mLink null, so its
  // setters only store values and OnDestroyed exits early.
  if (world.LinkRigidbody(link) && world.LinkRigidbody(link) != this) {
    Log::Error("Rigidbody2D: node \"" + node().name() + "\" already has a body; this one is ignored");
    world.Release(link);
    return;
  }
  mWorld = &world;
  mLink = &link;
  world.AttachRigidbody(link, this);
}

void Rigidbody2D::OnEnabled() {
  mLive = true;
  Refresh();
}

void Rigidbody2D::OnDisabled() {
  mLive = false;
  Refresh();
}

void Rigidbody2D::OnDestroyed() {
  if (!mLink) return;
  // Save the motion while the link still works: after Unhook, the getters return these fields.
  mVelocity = velocity();
  mAngularVelocity = angularVelocity();
  // Local copies, because Unhook nulls both members before the world is called.
  PhysicsWorld* world = mWorld;
  PhysicsWorld::Link* link = mLink;
  Unhook();
  world->DetachRigidbody(*link);
  world->Release(*link);
}

void Rigidbody2D::Unhook() {
  mWorld = nullptr;
  mLink = nullptr;
}

void Rigidbody2D::Refresh() {
  if (mLink) mWorld->RefreshBody(*mLink);
}

void Rigidbody2D::SetBodyType(BodyType2D type) {
  mType = type;
  Refresh();
}
void Rigidbody2D::SetGravityScale(float scale) {
  mGravityScale = scale;
  Refresh();
}
void Rigidbody2D::SetMass(float mass) {
  // Written as a negation so that NaN is rejected along with zero and negatives; AddForce divides
  // by the mass.
  if (!(mass > 0)) return;
  mMass = mass;
  Refresh();
}
void Rigidbody2D::SetDrag(float drag) {
  mDrag = drag;
  Refresh();
}
void Rigidbody2D::SetAngularDrag(float drag) {
  mAngularDrag = drag;
  Refresh();
}
void Rigidbody2D::SetSimulated(bool simulated) {
  mSimulated = simulated;
  Refresh();
}
void Rigidbody2D::SetConstraints(uint32_t constraints) {
  mConstraints = constraints & kFreezeAll;
  Refresh();
  // Stops motion already under way on the frozen axes: with only X frozen, (3, -2) becomes (0,
  // -2).
  if (mLink && (mConstraints & kFreezePosition)) {
    b2Body* b = mWorld->BodyOf(*mLink);
    b2Vec2 v = b->GetLinearVelocity();
    if (mConstraints & kFreezePositionX) v.x = 0;
    if (mConstraints & kFreezePositionY) v.y = 0;
    b->SetLinearVelocity(v);
  }
}
void Rigidbody2D::SetBullet(bool bullet) {
  mBullet = bullet;
  Refresh();
}

Vec2 Rigidbody2D::velocity() const {
  if (!mLink) return mVelocity;
  b2Vec2 v = mWorld->BodyOf(*mLink)->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  mVelocity = v;
  if (mLink) mWorld->BodyOf(*mLink)->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
  if (!mLink) return mAngularVelocity;
  // Box2D works in radians: pi per second reads as 180 here.
  return mWorld->BodyOf(*mLink)->GetAngularVelocity() / kDegToRad;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  mAngularVelocity = degreesPerSecond;
  // With rotation frozen, the value is stored but the body is not turned.
  if (mLink && !(mConstraints & kFreezeRotation))
    mWorld->BodyOf(*mLink)->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!mLink) {
    // An impulse of 6 on mass 2 adds 3 to the starting velocity; a plain force is dropped.
    if (mode == ForceMode2D::Impulse && mType == BodyType2D::Dynamic) mVelocity += force / mMass;
    return;
  }
  b2Body* b = mWorld->BodyOf(*mLink);
  if (mode == ForceMode2D::Impulse)
    b->ApplyLinearImpulseToCenter({force.x, force.y}, true);
  else
    b->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!mLink) return;
  b2Body* b = mWorld->BodyOf(*mLink);
  if (mode == ForceMode2D::Impulse)
    b->ApplyAngularImpulse(torque, true);
  else
    b->ApplyTorque(torque, true);
}

Vec2 Rigidbody2D::position() const {
  // While the world reports the link as riding, the pose comes from the node, not the body.
  if (!mLink || mWorld->Riding(*mLink)) return node().WorldPosition().xy();
  b2Vec2 p = mWorld->BodyOf(*mLink)->GetPosition();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  if (!mLink || mWorld->Riding(*mLink)) return node().WorldRotationZ();
  return mWorld->BodyOf(*mLink)->GetAngle() / kDegToRad;
}

}  // namespace engine
