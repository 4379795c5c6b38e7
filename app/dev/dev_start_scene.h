#pragma once
// Development start path until the real start-up and main menu exist: signs in as a guest
// through the host and the server, loads the global configuration and the round reward, and
// opens the knife game. It also stands in for the main menu: leaving the game comes back
// here (registered as "MainScene"), and a tap plays again without signing in anew.
#include <functional>
#include <memory>
#include <string>

#include "app/frame/root_scene.h"
#include "app/platform/weak.h"
#include "app/ui/button_element.h"
#include "app/ui/text_element.h"

namespace app::dev {

class DevStartScene : public RootScene {
 public:
  static constexpr const char* kSceneName = "DevStartScene";

  std::shared_ptr<TextElement> status;
  std::shared_ptr<ButtonElement> tapArea;  // the whole screen, when a tap is offered
  // The sign-in and configuration are done for this run of the app.
  static inline bool signedIn = false;

  void LoadUI() override;
  void OnStart() override;

  void SignIn();
  void LoadConfig();
  void GoGameScene();
  // A registered scene to open once, after signing in, instead of the game (--scene NAME).
  static inline std::string afterSignIn;

 private:
  void ShowStatus(const std::string& text);
  void ShowPlayButton();
  void ShowFailure(const std::string& text);
  void AddTapArea(std::function<void()> tap);
};

// Makes the development scenes reachable by name ("MainScene" leads here).
void RegisterDevScenes();

}  // namespace app::dev
