#pragma once
// Development scenes that show one window of the scene frame or the level end over the main
// background, for looking at them: "WinWindowDemo", "GameoverWindowDemo", "NetErrorDemo",
// "ForceUpdateDemo", "FramedWindowDemo", "AdOverlayDemo".
#include <functional>
#include <map>
#include <string>

#include "app/platform/engine.h"

namespace app::dev {

void AddFrameDemoScripts(std::map<std::string, std::function<void(engine::Node&)>>& scripts);

}  // namespace app::dev
