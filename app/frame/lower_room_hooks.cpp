/*
 * Points static hooks at lambdas that look the frame's state up at each call, so later changes to
 * the mute flag, audio source or task host are seen without filling the hooks again.
 */
#include "app/frame/lower_room_hooks.h"

#include "app/frame/currency_behaviour.h"
#include "app/frame/global_settings.h"
#include "app/frame/root_scene.h"
#include "app/frame/toast.h"
#include "app/net/net_hooks.h"
#include "app/ui/ui_context.h"

namespace app {

void FillLowerRoomHooks() {
  NetHooks::balanceChanged = [] { CurrencyBehaviour::UpdateCurrency(); };
  NetHooks::errorCode = [](const std::string& code) { Toast::ShowErrCode(code, 2); };
  // Null until the global object exists, so nothing reads myBehaviour before that.
  NetHooks::taskHost = []() -> engine::Component* {
    return RootScene::HasGlobalObject() ? RootScene::myBehaviour : nullptr;
  };
  UiContext::muted = [] { return GlobalSettings::only().mute(); };
  UiContext::audioSource = [] { return RootScene::globalAudioSource; };
}

}  // namespace app
