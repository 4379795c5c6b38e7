/*
 * Carries a knife from set-up through the throw to its first contact, which settles its fate. Cast
 * and Skip only record the request while the body or collider does not exist yet, and OnStart then
 * applies it. OnContactEnter chooses GlanceOff or StickInto once, so a knife calls at most one of
 * its two callbacks.
 */
#include "app/game/weapon.h"

#include <utility>

namespace app {

void Weapon::OnStart() {
  engine::Node& n = node();
  mRigidbody = n.GetComponent<engine::Rigidbody2D>();
  if (!mRigidbody) mRigidbody = n.AddComponent<engine::Rigidbody2D>();
  mRigidbody->SetBodyType(engine::BodyType2D::Dynamic);
  mRigidbody->SetAngularDrag(0);
  mRigidbody->SetAngularVelocity(0);
  mRigidbody->SetGravityScale(0);
  mRigidbody->SetBullet(true);  // 1 unit a step: no tunnelling past a thin knife
  mCollider = n.AddComponent<engine::PolygonCollider2D>();
  auto* renderer = n.GetComponent<engine::SpriteRenderer>();
  mCollider->SetOutlineFromSprite(renderer ? renderer->sprite().get() : nullptr);
  if (mCollider->fixtureCount() == 0)
    engine::Log::Error("Weapon: no outline from the sprite of \"" + n.name() + "\"");
  if (mSkipped) mCollider->SetEnabled(false);
  // A tap can come in the frame the knife appears, before this set-up ran.
  if (isCast) mRigidbody->AddImpulse({0, kThrowImpulse});
}

void Weapon::Cast() {
  if (isCast) return;
  isCast = true;
  if (mRigidbody) mRigidbody->AddImpulse({0, kThrowImpulse});
}

void Weapon::Skip() {
  mSkipped = true;
  if (mCollider) mCollider->SetEnabled(false);
}

void Weapon::DelayDestroy() { node().DestroyAtFrameEnd(); }

engine::Task Weapon::DestroyAfter(float seconds) {
  co_await engine::WaitSeconds{seconds};
  DelayDestroy();
}

void Weapon::OnContactEnter(const engine::Contact2D& contact) {
  if (!contact.other) return;
  bool otherIsWeapon = contact.other->GetComponent<Weapon>() != nullptr;
  // Set before the early return, so a knife already stuck is flagged too when a later one hits it,
  // though it stays stuck.
  if (otherIsWeapon) mIsAttachOtherWeapon = true;
  // Only the first contact decides: stuck or glanced off.
  if (mIsAttach) return;
  mIsAttach = true;
  // Anything without a Weapon component counts as the target here.
  if (otherIsWeapon)
    GlanceOff();
  else
    StickInto(*contact.other);
}

void Weapon::GlanceOff() {
  if (auto* renderer = node().GetComponent<engine::SpriteRenderer>())
    renderer->SetSortingOrder(kFrontSortingOrder);
  if (mRigidbody) {
    mRigidbody->SetSimulated(false);
    mRigidbody->SetGravityScale(kGlanceGravityScale);
    mRigidbody->SetSimulated(true);
  }
  if (mCollider) {
    mCollider->SetEnabled(false);
    node().DestroyComponent(mCollider);
    // Cleared so that a later Skip does not reach for the destroyed collider.
    mCollider = nullptr;
  }
  // Moved out of the member first, so it cannot run twice, and called last, so nothing here
  // touches the knife after it returns.
  auto end = std::exchange(mEndCallback, nullptr);
  StartTask(DestroyAfter(kGlanceLifetime));
  if (end) end();
}

void Weapon::StickInto(engine::Node& target) {
  if (mRigidbody) {
    mRigidbody->SetKinematic(true);
    mRigidbody->SetConstraints(engine::kFreezeAll);
  }
  // Re-parent keeping the pose on screen, so the knife turns with the target from here on.
  engine::Node& self = node();
  engine::Vec3 position = self.WorldPosition();
  float rotation = self.WorldRotationZ();
  engine::Vec3 scale = self.LossyScale();
  engine::Vec3 parentScale = target.LossyScale();
  self.SetParent(&target);
  // Dividing by the target's scale keeps the size on screen: a knife of scale 1 under a target of
  // scale 2 gets 0.5. If a parent scale is zero the division is left out.
  if (parentScale.x != 0 && parentScale.y != 0 && parentScale.z != 0)
    self.SetLocalScale({scale.x / parentScale.x, scale.y / parentScale.y, scale.z / parentScale.z});
  self.SetWorldPosition(position);
  self.SetWorldRotationZ(rotation);
  auto next = std::exchange(mContinueCallback, nullptr);
  if (next) next();
}

}  // namespace app
