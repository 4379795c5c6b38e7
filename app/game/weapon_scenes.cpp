/*
 * Registers the WeaponScene type with RootScene under its own kSceneName.
 */
#include "app/game/weapon_scenes.h"

#include "app/game/weapon_scene.h"

namespace app {

void RegisterWeaponScenes() { RootScene::RegisterScene<WeaponScene>(WeaponScene::kSceneName); }

}  // namespace app
