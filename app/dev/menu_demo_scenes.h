#pragma once
// Development scenes that show the main menu, or one of its windows over it, with a made-up
// signed-in player and no server, for looking at them: "MainMenuDemo" (with a promotion and
// its window), "SettingsWindowDemo", "FeedbackWindowDemo", "RateWindowDemo",
// "QuitWindowDemo", "PromoWindowDemo", "OfferwallWindowDemo", "MessageWindowDemo",
// "RewardMessageDemo", "LongMessageDemo", "PreloadDemo" (the sign-in buttons).
#include <functional>
#include <map>
#include <string>

#include "app/platform/engine.h"

namespace app::dev {

void AddMenuDemoScripts(std::map<std::string, std::function<void(engine::Node&)>>& scripts);

}  // namespace app::dev
