#pragma once
// Start-up after the splash: the animated logo, sign-in (automatic with the provider stored
// on this device, else the Google and Facebook buttons), the five preload requests and the
// forced-update check, then the main menu 1.3 seconds after the global configuration.
// When the configuration cannot be loaded the screen says so and tries again by itself
// every few seconds (a tap on "RETRY" tries at once).
#include <functional>
#include <memory>

#include "app/frame/my_scene.h"
#include "app/net/user.h"
#include "app/ui/image_element.h"
#include "app/ui/skeleton_element.h"
#include "app/ui/text_element.h"

namespace app {

class PreloadScene : public MyScene {
 public:
  static constexpr float kMenuDelaySeconds = 1.3f;
  static constexpr float kConfigRetrySeconds = 5.0f;

  bool mLockButtons = false;
  std::shared_ptr<ImageElement> loading;
  std::shared_ptr<ButtonElement> googleBtn;
  std::shared_ptr<ButtonElement> facebookBtn;
  std::shared_ptr<SkeletonElement> logo;
  // Shown only while the configuration is not available.
  std::shared_ptr<TextElement> configFailure;
  std::shared_ptr<ButtonElement> retryBtn;

  void LoadUI() override;
  void OnStart() override;

  void GoogleTap();
  void FacebookTap();
  void Login(User::LoginFrom loginFrom);
  void LoginFailure();
  void AfterLogin();
  void LoadConfig(std::function<void()> callback);
  void GoMainScene();
  void RetryTap();

  // True when the configuration asks this version to update: both the update version and
  // its URL are set and the app's version is not above the update version.
  static bool NeedsUpdate(const std::string& appVersion);

 private:
  void FetchGlobalConfig();
  void ShowConfigFailure(bool show);
  engine::Task RetryConfigLater();
  engine::Task GoMainSceneLater();

  std::function<void()> mConfigCallback;
  bool mFetchingConfig = false;
  engine::TaskId mRetryTask = 0;
};

}  // namespace app
