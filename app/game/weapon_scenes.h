#pragma once
// Puts the knife choice in the scene registry, so the main menu opens it by name.
namespace app {

void RegisterWeaponScenes();

}  // namespace app
