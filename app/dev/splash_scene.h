#pragma once
// The scripts a start-up scene can carry, by name: the app's own "SplashScene", and the
// development scenes ("GameScene" starts up as usual and plays as soon as the menu shows).
#include <functional>
#include <map>
#include <string>

#include "app/frame/root_scene.h"

namespace app::dev {

// Pushes a window, lets it pop in and pops it again: exercises the scene frame.
class WindowDemoScene : public RootScene {
 public:
  void LoadUI() override;
  void OnStart() override;
  bool windowPopped = false;

 private:
  engine::Task PushAndPop();
};

// Development: once the menu has shown, opens the registered scene `sceneName` as if its
// button were tapped (the start-up signs in first). OpensFromTheMenu() says one is waiting.
void OpenWhenTheMenuShows(const std::string& sceneName);
bool OpensFromTheMenu();
// The "GameScene" start plays as soon as the menu has shown (the autoplayer leaves it to that).
bool PlaysFromTheMenu();

using ScriptAdder = std::function<void(engine::Node& scriptNode)>;
const std::map<std::string, ScriptAdder>& StartScripts();

}  // namespace app::dev
