#pragma once
// Development start-up: a splash that shows the main background for one frame and changes to
// a scene that pushes a window, lets it pop in and pops it again. It exercises the scene
// frame until the real start-up flow replaces it.
#include <functional>
#include <map>
#include <string>

#include "app/frame/root_scene.h"

namespace app::dev {

class SplashScene : public RootScene {
 public:
  void LoadUI() override;
  void OnStart() override;
};

class WindowDemoScene : public RootScene {
 public:
  void LoadUI() override;
  void OnStart() override;
  bool windowPopped = false;

 private:
  engine::Task PushAndPop();
};

// Scripts a start-up scene can carry, by name ("SplashScene", "WindowDemoScene",
// "DevStartScene"; "GameScene" signs in through DevStartScene and opens the game).
using ScriptAdder = std::function<void(engine::Node& scriptNode)>;
const std::map<std::string, ScriptAdder>& StartScripts();

}  // namespace app::dev
