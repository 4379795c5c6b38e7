#pragma once
// The knife: waits under the target, flies straight up when thrown, sticks into the target
// (and turns with it from then on) or glances off a knife already stuck there, which ends
// the attempt.
#include <functional>

#include "app/platform/engine.h"

namespace app {

class Weapon : public engine::Component {
 public:
  static constexpr float kThrowImpulse = 50;      // with mass 1: 50 units a second
  static constexpr float kGlanceGravityScale = 50;
  static constexpr float kGlanceLifetime = 7;     // seconds until a glanced knife goes
  static constexpr int kFrontSortingOrder = 2;    // in front of the target (1)

  // Set by the game scene; each is called at most once, then cleared.
  std::function<void()> mContinueCallback;  // stuck into the target
  std::function<void()> mEndCallback;       // hit another knife

  engine::Rigidbody2D* mRigidbody = nullptr;
  engine::PolygonCollider2D* mCollider = nullptr;
  bool isCast = false;

  bool isAttach() const { return mIsAttach; }
  bool isAttachOtherWeapon() const { return mIsAttachOtherWeapon; }

  // Throws the knife (once). A throw before the body exists flies as soon as it does.
  void Cast();
  // Switches the collider off for good: the knife can no longer touch anything.
  void Skip();
  // Destroys the knife's node (at the end of the frame).
  void DelayDestroy();

  void OnStart() override;
  void OnContactEnter(const engine::Contact2D& contact) override;

 private:
  void GlanceOff();
  void StickInto(engine::Node& target);
  engine::Task DestroyAfter(float seconds);

  bool mIsAttach = false;
  bool mIsAttachOtherWeapon = false;
  bool mSkipped = false;
};

}  // namespace app
