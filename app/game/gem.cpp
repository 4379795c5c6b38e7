/*
 * Sets up a weightless trigger body on the gem's node and reports the first knife that enters it
 * through castAction.
 */
#include "app/game/gem.h"

#include "app/game/weapon.h"

namespace app {

void Gem::OnStart() {
  engine::Node& n = node();
  mRigidbody = n.GetComponent<engine::Rigidbody2D>();
  if (!mRigidbody) mRigidbody = n.AddComponent<engine::Rigidbody2D>();
  mRigidbody->SetAngularDrag(0);
  mRigidbody->SetAngularVelocity(0);
  mRigidbody->SetGravityScale(0);
  mCollider = n.AddComponent<engine::PolygonCollider2D>();
  mCollider->SetTrigger(true);
  auto* renderer = n.GetComponent<engine::SpriteRenderer>();
  mCollider->SetOutlineFromSprite(renderer ? renderer->sprite().get() : nullptr);
  // Without a renderer or sprite there is no outline, so the trigger has no shape and no knife can
  // collect the gem.
  if (mCollider->fixtureCount() == 0)
    engine::Log::Error("Gem: no outline from the sprite of \"" + n.name() + "\"");
}

void Gem::OnTriggerEnter(const engine::Contact2D& contact) {
  // Collected once: the reward is credited by the server on each call.
  if (mCollected || !contact.other || !contact.other->GetComponent<Weapon>()) return;
  // Set before castAction runs, so a contact arriving during or after it is ignored.
  mCollected = true;
  mRigidbody->SetSimulated(false);
  mCollider->SetEnabled(false);
  if (castAction) castAction();
}

}  // namespace app
