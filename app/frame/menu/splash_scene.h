#pragma once
// The script of the scene the engine opens first: the main background for one frame, then
// the start-up scene.
#include "app/frame/root_scene.h"

namespace app {

class SplashScene : public RootScene {
 public:
  static constexpr const char* kSceneName = "SplashScene";
  void LoadUI() override;
  void OnStart() override;
};

// Makes the start-up and menu scenes reachable by name ("MainScene" is where every feature
// scene goes back to).
void RegisterMenuScenes();

}  // namespace app
