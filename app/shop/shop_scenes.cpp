/*
 * Registers the shop scene's type under its own name constant.
 */
#include "app/shop/shop_scenes.h"

#include "app/shop/shop_scene.h"

namespace app {

void RegisterShopScenes() { RootScene::RegisterScene<ShopScene>(ShopScene::kSceneName); }

}  // namespace app
