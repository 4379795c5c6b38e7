#pragma once
// A 2-D rigid body on its node. Settings are kept here, so they hold before the body exists
// (the node not active yet) and after it is gone. Mass defaults to 1 whatever the colliders'
// area: the colliders give the shape of the inertia, the mass is scaled to `mass`.
// Angular values are in degrees (angular velocity in degrees per second).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

namespace engine {

enum class BodyType2D { Dynamic, Kinematic, Static };

// Constraints: freezing a position axis keeps the body where its node puts it on that axis;
// freezing rotation stops it turning on its own (its node may still turn it).
enum RigidbodyConstraints2D : uint32_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1,
  kFreezePositionY = 2,
  kFreezePosition = 3,
  kFreezeRotation = 4,
  kFreezeAll = 7,
};

enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
 public:
  Rigidbody2D() = default;
  ~Rigidbody2D() override;

  BodyType2D bodyType() const { return mType; }
  void SetBodyType(BodyType2D type);
  bool isKinematic() const { return mType == BodyType2D::Kinematic; }
  void SetKinematic(bool kinematic) {
    SetBodyType(kinematic ? BodyType2D::Kinematic : BodyType2D::Dynamic);
  }

  float gravityScale() const { return mGravityScale; }
  void SetGravityScale(float scale);
  float mass() const { return mMass; }
  void SetMass(float mass);  // > 0; ignored otherwise
  float drag() const { return mDrag; }
  void SetDrag(float drag);
  float angularDrag() const { return mAngularDrag; }
  void SetAngularDrag(float drag);

  // Simulation off takes the body out of the world (no motion, no contacts) but keeps it.
  bool simulated() const { return mSimulated; }
  void SetSimulated(bool simulated);
  uint32_t constraints() const { return mConstraints; }
  void SetConstraints(uint32_t constraints);
  // Bullets get continuous collision against moving bodies too, not only static ones.
  bool isBullet() const { return mBullet; }
  void SetBullet(bool bullet);

  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);

  // Forces act over the next step; impulses change the momentum at once (v += J / mass).
  // Before the body exists only impulses count (they set the starting velocity).
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddImpulse(Vec2 impulse) { AddForce(impulse, ForceMode2D::Impulse); }
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  // The body's pose in the world (its node's until the body exists).
  Vec2 position() const;
  float rotation() const;  // degrees
  bool hasBody() const { return mLink != nullptr; }

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  friend class PhysicsWorld;
  void Refresh();
  void Unhook();

  BodyType2D mType = BodyType2D::Dynamic;
  float mGravityScale = 1;
  float mMass = 1;
  float mDrag = 0;
  float mAngularDrag = 0.05f;
  bool mSimulated = true;
  bool mBullet = false;
  uint32_t mConstraints = kConstraintsNone;
  Vec2 mVelocity;              // used while there is no body
  float mAngularVelocity = 0;  // degrees per second, likewise
  bool mLive = false;  // between OnEnabled and OnDisabled
  PhysicsWorld* mWorld = nullptr;
  PhysicsWorld::Link* mLink = nullptr;
};

}  // namespace engine
