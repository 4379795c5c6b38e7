/*
 * Gives a node a Link with its own Box2D body on request and keeps nodes and bodies in agreement
 * around a fixed step. A link is acquired first and then a rigidbody or colliders are attached to
 * it; RefreshBody and RebuildFixtures turn their settings into body state and fixtures. Step
 * copies node poses to bodies, runs Box2D, writes poses back and only then delivers what Listener
 * buffered in mPending. Contacts name colliders by serial, because a serial can still be looked up
 * after its collider is gone, where a pointer would dangle. The order of mLinks fixes the order of
 * syncing and hashing.
 */
#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {
namespace {

constexpr float kStep = static_cast<float>(FrameLoop::kFixedStep);
// Corners closer than this are merged and pieces smaller than kMinArea dropped, a little
// above Box2D's own welding distance, so Box2D never sees a degenerate polygon.
constexpr float kWeldDistance = 0.005f;
constexpr float kMinArea = 1e-5f;

using Signature = std::vector<std::pair<uint64_t, uint64_t>>;

// Pairs each node's id with its transform revision from the node up to the root, so both a change
// in an ancestor and a different parent make the signature differ.
Signature SignatureOf(const Node& node) {
  Signature s;
  for (const Node* n = &node; n; n = n->parent()) s.emplace_back(n->id(), n->transformRevision());
  return s;
}

// The same, into an existing signature (no allocation once it has room).
void StoreSignature(const Node& node, Signature& s) {
  s.clear();
  for (const Node* n = &node; n; n = n->parent()) s.emplace_back(n->id(), n->transformRevision());
}

// SignatureOf(node) == seen, without building a new signature every step.
bool SameSignature(const Node& node, const Signature& seen) {
  size_t i = 0;
  for (const Node* n = &node; n; n = n->parent(), ++i)
    if (i >= seen.size() || seen[i] != std::make_pair(n->id(), n->transformRevision())) return false;
  // A chain that became shorter, such as after moving the node nearer the root, matches a prefix
  // of the old signature; the length check catches it.
  return i == seen.size();
}

// The same signature for the part of the chain from `node` up to, not including, `top`.
void StoreRideSignature(const Node& node, const Node& top, Signature& s) {
  s.clear();
  for (const Node* n = &node; n && n != &top; n = n->parent()) s.emplace_back(n->id(), n->transformRevision());
}

// Changes to `top` and above are left out on purpose: they move carrier and rider together. If the
// node no longer hangs under `top`, the walk ends at null and the result is false.
bool SameRideSignature(const Node& node, const Node& top, const Signature& seen) {
  size_t i = 0;
  const Node* n = &node;
  for (; n && n != &top; n = n->parent(), ++i)
    if (i >= seen.size() || seen[i] != std::make_pair(n->id(), n->transformRevision())) return false;
  return n == &top && i == seen.size();
}

// Scale is left out because a Box2D transform holds only position and rotation; RebuildFixtures
// applies the scale to the shapes instead.
b2Transform PoseOf(const Node& node) {
  Vec3 p = node.WorldPosition();
  return b2Transform(b2Vec2(p.x, p.y), b2Rot(node.WorldRotationZ() * kDegToRad));
}

int DepthOf(const Node& node) {
  int d = 0;
  for (const Node* n = node.parent(); n; n = n->parent()) ++d;
  return d;
}

b2BodyType ToB2(BodyType2D t) {
  switch (t) {
    case BodyType2D::Kinematic: return b2_kinematicBody;
    case BodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

}  // namespace

// One per node, owned by mLinks and kept until it has neither a rigidbody nor colliders. The
// b2World owns `body`; the pointers to colliders, rigidbody, carrier and riders are not owning, so
// each must be cleared before its target goes away.
struct PhysicsWorld::Link {
  uint64_t serial = 0;
  uint64_t nodeId = 0;
  std::weak_ptr<Node> node;
  b2Body* body = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  std::vector<Collider2D*> colliders;
  Signature seen;        // the node chain's transform revisions at the last sync
  b2Vec2 prePosition;    // the pose going into the current step
  float preAngle = 0;
  bool forceSync = true;
  bool reconsider = true;  // whether it can ride is looked at again at the next step
  // Riding: the colliders' fixtures are on carrier->body, placed at rideOffset in its frame.
  Link* carrier = nullptr;
  std::vector<Link*> riders;
  Signature rideSeen;      // the chain from the node up to the carrier's node when placed
  Vec2 carrierScale;       // the carrier node's lossy scale then
  b2Transform rideOffset;
};

namespace {

// A body that never moves on its own: it goes only where its node puts it.
bool MovesOnlyWithNode(const PhysicsWorld::Link& link) {
  const Rigidbody2D* rb = link.rigidbody;
  // Comparing the masked bits with kFreezeAll demands every freeze flag; a test for non-zero would
  // accept a body frozen on a single axis.
  return rb && rb->bodyType() == BodyType2D::Kinematic && (rb->constraints() & kFreezeAll) == kFreezeAll &&
         rb->isActiveAndEnabled() && rb->simulated();
}

}  // namespace

// Filled in while Box2D is stepping and read by Deliver afterwards. The velocities are copied as
// the contact begins, since the bodies' velocities may have changed by delivery.
struct PhysicsWorld::PendingContact {
  uint64_t colliderA = 0, colliderB = 0;
  bool trigger = false;
  Vec2 point, normal;      // normal from A towards B
  Vec2 velocityA, velocityB;
};

// Collider pieces are separate fixtures, so one pair of colliders can touch through several
// Box2D contacts: a pair is entered when its first contact begins, left when its last ends.
class PhysicsWorld::Listener : public b2ContactListener {
 public:
  explicit Listener(std::vector<PendingContact>* out) : mOut(out) {}
  // Sorted, so the pair has one key whichever fixture Box2D calls A: serials 7 and 3 give {3, 7}
  // either way.
  static std::pair<uint64_t, uint64_t> Key(b2Contact* c) {
    uint64_t a = c->GetFixtureA()->GetUserData().pointer, b = c->GetFixtureB()->GetUserData().pointer;
    return {std::min(a, b), std::max(a, b)};
  }
  // Box2D also calls this outside a step, when a touching fixture is destroyed or its body is
  // disabled. A rebuild during a touch can therefore bring the count to zero and let the pair be
  // entered again.
  void EndContact(b2Contact* contact) override {
    auto it = mTouching.find(Key(contact));
    if (it != mTouching.end() && --it->second <= 0) mTouching.erase(it);
  }
  void BeginContact(b2Contact* contact) override {
    // If two pieces of one collider touch the same other collider, the count goes 1, then 2, and
    // only the first is recorded. It must return to 0 before the pair can be entered again.
    if (++mTouching[Key(contact)] > 1) return;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    PendingContact p;
    p.colliderA = fa->GetUserData().pointer;
    p.colliderB = fb->GetUserData().pointer;
    p.trigger = fa->IsSensor() || fb->IsSensor();
    if (!p.trigger && contact->GetManifold()->pointCount > 0) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      p.point = FromB2(wm.points[0]);
      p.normal = FromB2(wm.normal);
    } else {
      // Overlaps have no manifold: the middle of the two boxes' overlap, normal A to B.
      const b2AABB& a = fa->GetAABB(0);
      const b2AABB& b = fb->GetAABB(0);
      // Boxes spanning x 0 to 2 and 1 to 5 give lo 1 and hi 2, so the point lies at x 1.5.
      b2Vec2 lo = b2Max(a.lowerBound, b.lowerBound), hi = b2Min(a.upperBound, b.upperBound);
      p.point = FromB2(0.5f * (lo + hi));
      b2Vec2 d = fb->GetBody()->GetWorldCenter() - fa->GetBody()->GetWorldCenter();
      // Normalize returns 0 when the two centres coincide; there is no direction then, and the
      // normal keeps its default.
      if (d.Normalize() > 0) p.normal = FromB2(d);
    }
    b2Vec2 at(p.point.x, p.point.y);
    // Taken at the contact point rather than the body's centre, so the speed from spinning is
    // included.
    p.velocityA = FromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
    p.velocityB = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(at));
    mOut->push_back(p);
  }

 private:
  std::vector<PendingContact>* mOut;
  std::map<std::pair<uint64_t, uint64_t>, int> mTouching;
};

PhysicsWorld& PhysicsWorld::Get() { return Engine::Get().Service<PhysicsWorld>(); }

// The listener is handed the address of mPending before that member is constructed. This works
// because it only stores the pointer; nothing can be pushed until the first step.
PhysicsWorld::PhysicsWorld()
    : mWorld(std::make_unique<b2World>(b2Vec2(0, kDefaultGravity))),
      mListener(std::make_unique<Listener>(&mPending)) {
  mWorld->SetContactListener(mListener.get());
  mWorld->SetAllowSleeping(false);
  mLoop = &Engine::Get().frameLoop();
  mHandler = mLoop->AddHandler(FrameLoop::Phase::PhysicsStep, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
  mLoop->RemoveHandler(mHandler);
  // Components that outlive the world (buried, not yet freed) must not reach back into it.
  for (auto& [serial, link] : mLinks) {
    if (link->rigidbody) link->rigidbody->Unhook();
    for (Collider2D* c : link->colliders) c->Unhook();
  }
  mLinks.clear();
  // Members are destroyed in reverse order of declaration, so mListener would go before mWorld.
  // Detaching it and destroying the world here keeps the world from holding a pointer to a dead
  // listener.
  mWorld->SetContactListener(nullptr);
  mWorld.reset();
}

Vec2 PhysicsWorld::gravity() const { return FromB2(mWorld->GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 g) { mWorld->SetGravity({g.x, g.y}); }
int PhysicsWorld::bodyCount() const { return mWorld->GetBodyCount(); }
int PhysicsWorld::ridingCount() const {
  int n = 0;
  for (auto& [serial, link] : mLinks) n += link->carrier != nullptr;
  return n;
}
b2Body* PhysicsWorld::BodyOf(Link& link) { return link.body; }
Rigidbody2D* PhysicsWorld::LinkRigidbody(Link& link) { return link.rigidbody; }

// Returns the node's existing link or makes one with a static body at the node's pose. The
// signature is stored at once and forceSync cleared, so the first step does not place the body
// again unless something moved.
PhysicsWorld::Link& PhysicsWorld::Acquire(Node& node) {
  if (auto it = mLinkOfNode.find(node.id()); it != mLinkOfNode.end()) return *it->second;
  auto link = std::make_unique<Link>();
  link->serial = mNextSerial++;
  link->nodeId = node.id();
  link->node = node.shared();
  b2BodyDef def;
  def.type = b2_staticBody;
  Vec3 p = node.WorldPosition();
  def.position.Set(p.x, p.y);
  def.angle = node.WorldRotationZ() * kDegToRad;
  def.userData.pointer = link->serial;
  link->body = mWorld->CreateBody(&def);
  link->seen = SignatureOf(node);
  link->forceSync = false;
  Link& ref = *link;
  mLinks.emplace(ref.serial, std::move(link));
  mLinkOfNode[ref.nodeId] = &ref;
  return ref;
}

void PhysicsWorld::Release(Link& link) {
  if (link.rigidbody || !link.colliders.empty()) return;
  // Riders have their fixtures on this body, and DestroyBody would free them while the riders'
  // colliders still point at them. Erasing from mLinks frees the link itself, so it comes last.
  StopRiders(link);
  StopRiding(link);
  mWorld->DestroyBody(link.body);
  mLinkOfNode.erase(link.nodeId);
  mLinks.erase(link.serial);
}

bool PhysicsWorld::Riding(const Link& link) const { return link.carrier != nullptr; }

// The nearest ancestor's body, if this body can ride it: a static or kinematic body that is
// in the world and rides nothing itself.
PhysicsWorld::Link* PhysicsWorld::CarrierFor(Link& link) {
  if (!MovesOnlyWithNode(link)) return nullptr;
  auto node = link.node.lock();
  if (!node) return nullptr;
  for (Node* a = node->parent(); a; a = a->parent()) {
    auto it = mLinkOfNode.find(a->id());
    if (it == mLinkOfNode.end()) continue;
    Link* c = it->second;
    b2Body* b = c->body;
    // The nearest ancestor with a link decides: if it cannot carry, the search ends without trying
    // one farther up. Refusing a carrier that itself rides keeps riding one level deep, since a
    // rider's own body is disabled and could not hold active fixtures.
    if (c->carrier || !b->IsEnabled() || b->GetType() == b2_dynamicBody || c->node.expired()) return nullptr;
    return c;
  }
  return nullptr;
}

// Checked for each rider before every step. The carrier may turn or travel freely, but a new scale
// ends the ride because the fixtures were built with the old one.
bool PhysicsWorld::StillRides(Link& link) {
  Link* c = link.carrier;
  auto node = link.node.lock();
  auto top = c->node.lock();
  if (!node || !top || !MovesOnlyWithNode(link)) return false;
  if (c->carrier || !c->body->IsEnabled() || c->body->GetType() == b2_dynamicBody) return false;
  if (!SameRideSignature(*node, *top, link.rideSeen)) return false;
  Vec3 s = top->LossyScale();
  return Vec2{s.x, s.y} == link.carrierScale;
}

void PhysicsWorld::StartRiding(Link& link, Link& carrier) {
  auto node = link.node.lock();
  auto top = carrier.node.lock();
  if (!node || !top) return;
  StopRiders(link);  // their fixtures are on the body about to be set aside
  // Set before the rebuild below, because RebuildFixtures reads it to choose the body and the
  // placement.
  link.carrier = &carrier;
  carrier.riders.push_back(&link);
  StoreRideSignature(*node, *top, link.rideSeen);
  Vec3 s = top->LossyScale();
  link.carrierScale = {s.x, s.y};
  b2Transform own = PoseOf(*node);
  // The node's pose seen from the carrier. With the carrier at (10, 0) turned 90 degrees and the
  // node at (10, 3), the offset position is (3, 0). Both poses come from the nodes, so the
  // carrier's body need not have been synced yet in this step.
  link.rideOffset = b2MulT(PoseOf(*top), own);
  link.body->SetTransform(own.p, own.q.GetAngle());
  for (Collider2D* c : link.colliders)
    if (c->mLive) RebuildFixtures(link, c);
  link.body->SetEnabled(false);
}

void PhysicsWorld::StopRiding(Link& link) {
  Link* c = link.carrier;
  if (!c) return;
  c->riders.erase(std::remove(c->riders.begin(), c->riders.end(), &link), c->riders.end());
  // Cleared before the rebuild so the fixtures return to the link's own body, and before
  // RefreshBody so that it enables the body instead of calling back here.
  link.carrier = nullptr;
  link.reconsider = true;
  for (Collider2D* col : link.colliders)
    if (col->mLive) RebuildFixtures(link, col);
  RefreshBody(link);  // back in the world where its node is
}

// StopRiding takes the rider out of this same vector, which is what ends the loop; iterating over
// it directly would use invalid iterators.
void PhysicsWorld::StopRiders(Link& carrier) {
  while (!carrier.riders.empty()) StopRiding(*carrier.riders.back());
}

void PhysicsWorld::AttachRigidbody(Link& link, Rigidbody2D* rb) {
  link.rigidbody = rb;
  RefreshBody(link);
  // Velocities come after RefreshBody because Box2D ignores them on a static body, which is what
  // the link has until its type is set. The angular one is kept in degrees and converted here.
  link.body->SetLinearVelocity({rb->mVelocity.x, rb->mVelocity.y});
  link.body->SetAngularVelocity(rb->mAngularVelocity * kDegToRad);
}

// Without a rigidbody the refresh turns the body static, and ends a ride if there was one.
void PhysicsWorld::DetachRigidbody(Link& link) {
  link.rigidbody = nullptr;
  RefreshBody(link);
}

// Only registers the collider under a new serial; its fixtures appear when RebuildFixtures runs
// with mLive set.
void PhysicsWorld::AttachCollider(Link& link, Collider2D* c) {
  c->mSerial = mNextSerial++;
  link.colliders.push_back(c);
  mColliders[c->mSerial] = c;
}

void PhysicsWorld::DetachCollider(Link& link, Collider2D* c) {
  // With mLive false the rebuild only destroys fixtures. Removing the serial afterwards makes
  // contacts still waiting in Deliver resolve to null.
  c->mLive = false;
  RebuildFixtures(link, c);
  link.colliders.erase(std::remove(link.colliders.begin(), link.colliders.end(), c),
                       link.colliders.end());
  mColliders.erase(c->mSerial);
}

void PhysicsWorld::RebuildFixtures(Link& link, Collider2D* c) {
  // Asks each fixture for its body, since it may sit on a carrier that the link has just joined or
  // left rather than on link.body.
  for (b2Fixture* f : c->mFixtures) f->GetBody()->DestroyFixture(f);
  c->mFixtures.clear();
  if (c->mLive) {
    b2Body* into = link.carrier ? link.carrier->body : link.body;
    const b2Transform place = link.carrier ? link.rideOffset : b2Transform(b2Vec2_zero, b2Rot(0));
    auto node = link.node.lock();
    Vec3 s = node ? node->LossyScale() : Vec3{1, 1, 1};
    Vec2 scale{s.x, s.y};
    c->mBuiltScale = scale;
    b2FixtureDef def;
    def.density = 1;  // the body's mass is set afterwards; density only shapes the inertia
    def.friction = c->mFriction;
    def.restitution = c->mBounciness;
    def.isSensor = c->mTrigger;
    def.userData.pointer = c->mSerial;
    for (const Collider2D::Piece& piece : c->Pieces()) {
      if (piece.circle) {
        b2CircleShape shape;
        shape.m_p = b2Mul(place, b2Vec2(piece.center.x * scale.x, piece.center.y * scale.y));
        // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 under scale (2,
        // 3) becomes 1.5. The absolute values allow for mirrored nodes.
        shape.m_radius = piece.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
        // Written as a negated comparison so that a NaN radius is skipped too.
        if (!(shape.m_radius > kWeldDistance)) continue;
        def.shape = &shape;
        c->mFixtures.push_back(into->CreateFixture(&def));
        continue;
      }
      std::vector<b2Vec2> pts;
      for (Vec2 p : piece.points) {
        b2Vec2 q = b2Mul(place, b2Vec2(p.x * scale.x, p.y * scale.y));
        bool near = false;
        // Compared with every corner kept so far, not just the previous one, so the last corner
        // also merges with the first.
        for (const b2Vec2& o : pts) near = near || b2Distance(o, q) < kWeldDistance;
        if (!near) pts.push_back(q);
      }
      if (pts.size() < 3 || pts.size() > b2_maxPolygonVertices) continue;
      double area = 0;
      for (size_t i = 0; i < pts.size(); ++i) {
        const b2Vec2 &a = pts[i], &b = pts[(i + 1) % pts.size()];
        area += double(a.x) * b.y - double(b.x) * a.y;
      }
      // The sign is dropped because a mirrored scale such as (-1, 1) reverses the winding. The
      // triangle (0, 0), (0.01, 0), (0.005, 0.0015) survives welding but has area 0.0000075, so it
      // is dropped.
      if (std::fabs(area) / 2 < kMinArea) continue;
      b2PolygonShape shape;
      shape.Set(pts.data(), static_cast<int32>(pts.size()));
      def.shape = &shape;
      c->mFixtures.push_back(into->CreateFixture(&def));
    }
  }
  // Box2D recomputes the mass from density whenever such a fixture is added or removed, so the
  // wanted mass has to be restored.
  ApplyMass(link);
}

// Scales the mass Box2D derived from the fixtures to the rigidbody's mass, or 1 without one,
// keeping the centre of mass. Other body types have no use for mass and are left alone.
void PhysicsWorld::ApplyMass(Link& link) {
  b2Body* b = link.body;
  if (b->GetType() != b2_dynamicBody) return;
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  float target = link.rigidbody ? link.rigidbody->mMass : 1.0f;
  bool shaped = false;
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) shaped = true;
  if (shaped && md.mass > 0) {
    float cc = b2Dot(md.center, md.center);
    // Box2D gives the inertia about the body's origin, so the part due to the centre's distance is
    // removed before scaling and added back after. Mass 4, inertia 10 and cc 1 leave 6; for a
    // target of 2, k is 0.5 and the result is 6 * 0.5 + 2 * 1 = 5.
    float centralI = md.I - md.mass * cc;
    float k = target / md.mass;
    md.mass = target;
    md.I = centralI * k + target * cc;
  } else {
    md.mass = target;
    // With no shape to derive it from, inertia stays 0, which Box2D takes as no turning from
    // torque.
    md.I = 0;
    md.center.SetZero();
  }
  b->SetMassData(&md);
}

void PhysicsWorld::RefreshBody(Link& link) {
  // The nested refresh runs with carrier already null, so it does not recurse further, and this
  // call then goes on with the same settings.
  if (link.carrier && !MovesOnlyWithNode(link)) StopRiding(link);  // which refreshes it
  link.reconsider = true;
  b2Body* b = link.body;
  Rigidbody2D* rb = link.rigidbody;
  b2BodyType type = rb ? ToB2(rb->mType) : b2_staticBody;
  bool enabled = (rb ? (rb->mLive && rb->mSimulated) : true) && !link.carrier;
  // Riders' fixtures must not add to a dynamic body's mass, nor vanish with a body set aside.
  if (type == b2_dynamicBody || !enabled) StopRiders(link);
  if (b->GetType() != type) b->SetType(type);
  b->SetGravityScale(rb ? rb->mGravityScale : 1.0f);
  b->SetLinearDamping(rb ? rb->mDrag : 0.0f);
  b->SetAngularDamping(rb ? rb->mAngularDrag : 0.0f);
  b->SetBullet(rb && rb->mBullet);
  bool fixedRotation = rb && (rb->mConstraints & kFreezeRotation);
  if (b->IsFixedRotation() != fixedRotation) b->SetFixedRotation(fixedRotation);
  if (fixedRotation) b->SetAngularVelocity(0);
  if (b->IsEnabled() != enabled) {
    b->SetEnabled(enabled);
    // A disabled body is skipped by SyncBeforeStep, so its pose may be long out of date when it
    // comes back.
    if (enabled) SyncPoseFromNode(link);
  }
  // Last, because SetType and SetFixedRotation both make Box2D recompute the mass from density.
  ApplyMass(link);
}

// Teleports the body to its node without touching its velocity, and rebuilds only colliders whose
// fixtures were built at another scale.
void PhysicsWorld::SyncPoseFromNode(Link& link) {
  auto node = link.node.lock();
  if (!node) return;
  Vec3 p = node->WorldPosition();
  link.body->SetTransform({p.x, p.y}, node->WorldRotationZ() * kDegToRad);
  StoreSignature(*node, link.seen);
  link.forceSync = false;
  Vec3 s = node->LossyScale();
  for (Collider2D* c : link.colliders)
    if (c->mLive && !(c->mBuiltScale == Vec2{s.x, s.y})) RebuildFixtures(link, c);
}

void PhysicsWorld::SyncBeforeStep() {
  for (auto& [serial, link] : mLinks) {
    if (link->carrier) {
      if (StillRides(*link)) continue;  // moved with its carrier's body
      StopRiding(*link);
    }
    b2Body* b = link->body;
    if (!b->IsEnabled()) continue;
    auto node = link->node.lock();
    if (!node) continue;
    bool moved = link->forceSync || !SameSignature(*node, link->seen);
    if (moved) SyncPoseFromNode(*link);
    // The search for a carrier walks the ancestors, so a body that stays put is not tested again
    // each step. RefreshBody and StopRiding set `reconsider` when the answer may have changed.
    if (moved || link->reconsider) {
      link->reconsider = false;
      if (Link* carrier = CarrierFor(*link)) {
        StartRiding(*link, *carrier);
        continue;
      }
    }
    if (Rigidbody2D* rb = link->rigidbody) {
      b2Vec2 v = b->GetLinearVelocity();
      // Stops motion along a frozen axis before the solver runs; contacts can still push the body,
      // which WriteBackAfterStep undoes using prePosition.
      if (rb->mConstraints & kFreezePositionX) v.x = 0;
      if (rb->mConstraints & kFreezePositionY) v.y = 0;
      b->SetLinearVelocity(v);
    }
    link->prePosition = b->GetPosition();
    link->preAngle = b->GetAngle();
  }
}

void PhysicsWorld::WriteBackAfterStep() {
  // Parents before children: a parent's write moves its children's nodes.
  std::vector<std::pair<int, Link*>> moving;
  for (auto& [serial, link] : mLinks) {
    // Riders drop out here as well, because their own bodies are disabled.
    if (!link->body->IsEnabled() || link->body->GetType() == b2_staticBody) continue;
    auto node = link->node.lock();
    if (node) moving.emplace_back(DepthOf(*node), link.get());
  }
  std::stable_sort(moving.begin(), moving.end(),
                   [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [depth, link] : moving) {
    b2Body* b = link->body;
    if (Rigidbody2D* rb = link->rigidbody; rb && (rb->mConstraints & kFreezePosition)) {
      b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
      // If x is frozen at 2 and the solver left it at 2.03, the body goes back to 2 while y keeps
      // its result.
      if (rb->mConstraints & kFreezePositionX) p.x = link->prePosition.x, v.x = 0;
      if (rb->mConstraints & kFreezePositionY) p.y = link->prePosition.y, v.y = 0;
      if (!(p == b->GetPosition())) b->SetTransform(p, b->GetAngle());
      b->SetLinearVelocity(v);
    }
    // A body the step did not move leaves its node alone. If a parent's write moved that node, the
    // signature no longer matches and the next step places the body from the node.
    if (b->GetPosition() == link->prePosition && b->GetAngle() == link->preAngle) continue;
    auto node = link->node.lock();
    b2Vec2 p = b->GetPosition();
    node->SetWorldPosition({p.x, p.y, node->WorldPosition().z});
    node->SetWorldRotationZ(b->GetAngle() / kDegToRad);
    // Stored after the write so that this class's own change is not mistaken for an outside move
    // next step. It holds the parents' new revisions too, thanks to the sort.
    StoreSignature(*node, link->seen);
  }
}

void PhysicsWorld::Deliver() {
  // Moved out first, so contacts recorded because of a hook go into mPending and cannot disturb
  // the list being walked.
  auto pending = std::move(mPending);
  mPending.clear();
  auto live = [this](uint64_t serial) -> Collider2D* {
    auto it = mColliders.find(serial);
    if (it == mColliders.end()) return nullptr;
    Collider2D* c = it->second;
    // A collider switched off (or gone) since the step touches nothing any more.
    return (c->destroyed() || c->node().destroyed() || !c->isActiveAndEnabled()) ? nullptr : c;
  };
  for (const PendingContact& p : pending) {
    for (int side = 0; side < 2; ++side) {
      // Looked up again for each side: the first side's hooks may have destroyed either.
      Collider2D* self = live(side == 0 ? p.colliderA : p.colliderB);
      Collider2D* other = live(side == 0 ? p.colliderB : p.colliderA);
      if (!self || !other) break;
      Contact2D contact;
      contact.other = &other->node();
      contact.otherCollider = other;
      contact.collider = self;
      contact.point = p.point;
      // The normal points from the receiving collider to the other one on both sides. Relative
      // velocity is the other's minus its own: with A at (3, 0) and B at (1, 0), A gets (-2, 0)
      // and B gets (2, 0).
      contact.normal = side == 0 ? p.normal : -p.normal;
      contact.relativeVelocity = side == 0 ? p.velocityB - p.velocityA : p.velocityA - p.velocityB;
      NodePtr keep = self->node().shared();  // a hook may destroy the node
      // A copy, because a hook may add or remove components during the loop. The raw pointers rely
      // on a destroyed component staying allocated until the loop ends, as destroyed() is read
      // through them.
      std::vector<Component*> comps;
      for (auto& c : keep->components()) comps.push_back(c.get());
      for (Component* c : comps) {
        if (!c || c->destroyed() || !c->isActiveAndEnabled()) continue;
        if (p.trigger)
          c->OnTriggerEnter(contact);
        else
          c->OnContactEnter(contact);
      }
    }
  }
}

void PhysicsWorld::Step() {
  // Counted before anything else, so hooks called from Deliver see a stepCount() that includes
  // this step.
  ++mSteps;
  SyncBeforeStep();
  mWorld->Step(kStep, kVelocityIterations, kPositionIterations);
  WriteBackAfterStep();
  Deliver();
}

// Mixes the raw bytes of each serial and float in mLinks order, so the smallest difference in a
// pose, even 0 against -0, gives different input to the hash.
uint64_t PhysicsWorld::StateHash() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t n) {
    auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  for (auto& [serial, link] : mLinks) {
    const b2Body* b = link->body;
    float v[6] = {b->GetPosition().x, b->GetPosition().y, b->GetAngle(),
                  b->GetLinearVelocity().x, b->GetLinearVelocity().y, b->GetAngularVelocity()};
    // A rider's own body is set aside; it counts where it would be, still, at its node.
    if (auto node = link->node.lock(); node && link->carrier) {
      Vec3 p = node->WorldPosition();
      v[0] = p.x, v[1] = p.y, v[2] = node->WorldRotationZ() * kDegToRad, v[3] = v[4] = v[5] = 0;
    }
    mix(&serial, sizeof serial);
    mix(v, sizeof v);
  }
  return h;
}

}  // namespace engine
