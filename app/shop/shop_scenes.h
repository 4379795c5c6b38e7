#pragma once
// Puts the shop in the scene registry under its class name, so the main menu and the
// development start reach it by name.
namespace app {

void RegisterShopScenes();

}  // namespace app
