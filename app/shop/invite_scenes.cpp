#include "app/shop/invite_scenes.h"

#include "app/frame/menu_hooks.h"
#include "app/frame/my_scene.h"
#include "app/shop/invitation_window.h"
#include "app/shop/invite_scene.h"

namespace app {

void RegisterInviteScenes() {
  RootScene::RegisterScene<InviteScene>(InviteScene::kSceneName);
  // The menu decides when its once-a-run offer is due; the window is ours.
  MenuHooks::invitationWindow = [](MyScene& menu) { menu.LoadWindow(std::make_shared<InvitationWindow>()); };
}

}  // namespace app
