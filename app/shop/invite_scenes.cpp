#include "app/shop/invite_scenes.h"

#include "app/shop/invite_scene.h"

namespace app {

void RegisterInviteScenes() { RootScene::RegisterScene<InviteScene>(InviteScene::kSceneName); }

}  // namespace app
