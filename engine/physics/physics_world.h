#pragma once
// The per-engine 2-D physics world (a Box2D world in world units, y up).
//
// Once per fixed step (the frame loop's PhysicsStep phase, right after OnFixedUpdate):
//   1. bodies follow their node: a body whose node or any ancestor moved since the last step
//      takes its pose from the node's world position and WorldRotationZ (transform wins;
//      velocities are kept), so bodies under a turning parent turn with it. A kinematic body
//      frozen on every axis under a static or kinematic body of an ancestor rides it: its
//      fixtures move onto the carrier's body, placed where they stand, and its own body is
//      set aside, so twenty knives stuck in a turning target cost one body update a step.
//      Riding ends (the fixtures go back) as soon as the body could move on its own, its
//      place under the carrier changes, or the carrier goes away or turns dynamic;
//   2. the world steps 0.02 s with 8 velocity and 3 position iterations;
//   3. moved non-static bodies write their pose back to their node (z is kept);
//   4. buffered contact begins are delivered: OnContactEnter (solid) or OnTriggerEnter (one
//      side a trigger) on every active component of both nodes, side A first; a pair of
//      colliders is entered once however many pieces of them touch.
// Nodes with colliders and no Rigidbody2D get a static body of their own.
// Box2D's callbacks only buffer, and component hooks run after the step, so bodies and
// fixtures are never created or destroyed inside a Box2D callback.
// Sleeping is off: every body is simulated each step, which keeps teleported bodies simple.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

class Node;
class Rigidbody2D;
class Collider2D;
class FrameLoop;

class PhysicsWorld {
 public:
  static constexpr float kDefaultGravity = -9.81f;
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  // The current engine's world, created on first use.
  static PhysicsWorld& Get();
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec2 gravity() const;
  void SetGravity(Vec2 g);

  // One fixed step (the frame loop calls this; tests may too).
  void Step();
  int64_t stepCount() const { return mSteps; }

  int bodyCount() const;  // Box2D bodies alive
  int ridingCount() const;  // bodies whose fixtures ride an ancestor's body
  // Hash of every body's pose and velocity, in creation order (determinism checks).
  uint64_t StateHash() const;

  // Used by Rigidbody2D and the colliders only.
  struct Link;
  Link& Acquire(Node& node);
  void Release(Link& link);  // drops the link once nothing uses it
  void AttachRigidbody(Link& link, Rigidbody2D* rb);
  void DetachRigidbody(Link& link);
  void AttachCollider(Link& link, Collider2D* c);
  void DetachCollider(Link& link, Collider2D* c);
  void RebuildFixtures(Link& link, Collider2D* c);  // c's fixtures (or none if not live)
  void RefreshBody(Link& link);                     // type, flags, enabled state, mass
  void SyncPoseFromNode(Link& link);
  b2Body* BodyOf(Link& link);
  Rigidbody2D* LinkRigidbody(Link& link);
  bool Riding(const Link& link) const;  // its fixtures are on an ancestor's body

 private:
  class Listener;
  struct PendingContact;
  void SyncBeforeStep();
  void WriteBackAfterStep();
  void Deliver();
  void ApplyMass(Link& link);
  Link* CarrierFor(Link& link);
  bool StillRides(Link& link);
  void StartRiding(Link& link, Link& carrier);
  void StopRiding(Link& link);
  void StopRiders(Link& carrier);

  std::unique_ptr<b2World> mWorld;
  std::unique_ptr<Listener> mListener;
  std::map<uint64_t, std::unique_ptr<Link>> mLinks;  // by creation serial: a stable order
  std::unordered_map<uint64_t, Link*> mLinkOfNode;   // by node id
  std::map<uint64_t, Collider2D*> mColliders;        // by collider serial (fixture user data)
  std::vector<PendingContact> mPending;
  uint64_t mNextSerial = 1;
  int64_t mSteps = 0;
  FrameLoop* mLoop = nullptr;
  int mHandler = 0;
};

}  // namespace engine
