#pragma once
// The bonus gem on the target's rim: a trigger that a knife collects by passing through it.
#include <functional>

#include "app/platform/engine.h"

namespace app {

class Gem : public engine::Component {
 public:
  engine::Rigidbody2D* mRigidbody = nullptr;
  engine::PolygonCollider2D* mCollider = nullptr;  // a trigger
  std::function<void()> castAction;                // set by the game scene

  bool collected() const { return mCollected; }

  void OnStart() override;
  void OnTriggerEnter(const engine::Contact2D& contact) override;

 private:
  bool mCollected = false;
};

}  // namespace app
