#pragma once
// The turning target. Every physics step it turns by the rotation plan's step; every knife
// that sticks makes it shake, vibrates the phone, plays a sound and starts a new plan.
#include <vector>

#include "app/platform/engine.h"

namespace app {

class Target : public engine::Component {
 public:
  static constexpr float kRadius = 2.2f;  // world units
  static constexpr float kHitVibrateSeconds = 0.1f;
  static constexpr const char* kHitSound = "Sounds/wood";

  engine::Animator* targetAni = nullptr;      // set by the game scene
  std::vector<engine::NodePtr> attachWeapons;  // knives stuck in the target
  float rotationZ = 0;                         // degrees
  engine::CircleCollider2D* mCollider = nullptr;

  // The hit reaction: shake, new rotation plan, vibration, sound.
  void SetTrigger();
  // Removes every stuck knife (at the end of the frame) and draws a new fixed direction.
  void ClearWeapons();

  void OnStart() override;
  void OnFixedUpdate() override;
  void OnContactEnter(const engine::Contact2D& contact) override;
};

}  // namespace app
