/*
 * Turns the node each physics step and keeps the list of knives stuck in it. A knife's first
 * contact adds it to attachWeapons and fires SetTrigger, which also cuts the running rotation plan
 * short.
 */
#include "app/game/target.h"

#include <algorithm>

#include "app/game/rotation_config.h"
#include "app/game/weapon.h"
#include "app/frame/root_scene.h"
#include "app/host/bridge.h"

namespace app {

void Target::OnStart() {
  mCollider = node().AddComponent<engine::CircleCollider2D>(kRadius);
}

void Target::OnFixedUpdate() {
  rotationZ += RotationConfig::only().GetRotationZ();
  node().SetLocalEulerAngles({0, 0, rotationZ});
}

void Target::OnContactEnter(const engine::Contact2D& contact) {
  if (!contact.other) return;
  auto* weapon = contact.other->GetComponent<Weapon>();
  // A knife that already touched another knife glances off: it does not count as stuck.
  if (!weapon || weapon->isAttachOtherWeapon()) return;
  engine::NodePtr knife = contact.other->shared();
  // The list holds each knife once, so a repeated contact does not set off the hit reaction again.
  if (std::find(attachWeapons.begin(), attachWeapons.end(), knife) != attachWeapons.end()) return;
  attachWeapons.push_back(std::move(knife));
  SetTrigger();
}

void Target::SetTrigger() {
  if (targetAni) targetAni->SetTrigger("resTrigger");
  RotationConfig::only().TriggerReset();
  Bridge::Vibrate(kHitVibrateSeconds);
  if (RootScene::globalAudioSource) RootScene::globalAudioSource->PlayOneShot(kHitSound);
}

void Target::ClearWeapons() {
  // The list keeps a node's object alive even if it was destroyed elsewhere, so such entries are
  // skipped.
  for (auto& knife : attachWeapons)
    if (knife && !knife->destroyed()) knife->DestroyAtFrameEnd();
  attachWeapons.clear();
  RotationConfig::only().ResetClosewise();
}

}  // namespace app
