/*
 * Takes the player from sign-in to the main menu in a chain of callbacks. Login asks the host
 * first and the game server second; AfterLogin stores the identity and LoadConfig sends the
 * preload requests. FetchGlobalConfig is the gate: failure starts a timed retry, a required update
 * stops the chain at a window, and only otherwise does the stored callback lead on to the menu.
 * Callbacks that use the scene test a weak reference first, since answers may come after it has
 * gone.
 */
#include "app/frame/menu/preload_scene.h"

#include "app/frame/force_update_window.h"
#include "app/frame/menu/backdrop.h"
#include "app/frame/menu/main_scene.h"
#include "app/frame/menu/version_compare.h"
#include "app/host/bridge.h"
#include "app/platform/weak.h"
#include "app/net/client.h"
#include "app/net/session_config.h"
#include "app/platform/json.h"
#include "app/ui/root_animation.h"

namespace app {
namespace {

std::shared_ptr<ButtonElement> SignInButton(RootElement& canvas, const char* id, const char* picture, float y) {
  auto b = std::make_shared<ButtonElement>(id);
  b->SetAnchor({0.5f, 0.4f});
  b->SetSpriteName(picture);
  b->SetLocalPosition(engine::Vec2{0, y});
  b->SetParent(canvas);
  return b;
}

void CopyText(const Json& answer, const char* key, std::optional<std::string>& into) {
  auto it = answer.find(key);
  // A missing key or a value that is not a string, such as null, leaves the earlier value in
  // place.
  if (it != answer.end() && it->is_string()) into = it->get<std::string>();
}

}  // namespace

void PreloadScene::LoadUI() {
  MyScene::LoadUI();
  AddFallingLeaves(*AddMainBackground(*canvas));
  logo = AddLogo(*canvas);

  loading = std::make_shared<ImageElement>("Loading", "Textures/loading");
  loading->SetAnchor({0.5f, 0.45f});
  loading->SetParent(*canvas);
  loading->AddComponent<Rotate>(engine::Vec3{0, 0, 1})->StartAnimation();
  // The rotation is started once here; later code only shows or hides the picture.
  loading->SetActive(false);

  googleBtn = SignInButton(*canvas, "Google", "Textures/login_google", -300);
  googleBtn->onClick().AddListener([this] { GoogleTap(); });
  facebookBtn = SignInButton(*canvas, "Facebook", "Textures/login_facebook", -550);
  facebookBtn->onClick().AddListener([this] { FacebookTap(); });

  configFailure = std::make_shared<TextElement>("Config Failure");
  configFailure->SetAnchor({0.5f, 0.4f});
  configFailure->SetSize({960, 200});
  configFailure->SetLocalPosition(engine::Vec2{0, -200});
  configFailure->SetAlignment(engine::TextAnchor::MiddleCenter);
  configFailure->SetFontSize(52);
  configFailure->SetFontStyle(engine::FontStyle::Bold);
  configFailure->SetText("Could not load the game from the server.\nTrying again in a few seconds...");
  configFailure->SetParent(*canvas);
  retryBtn = std::make_shared<ButtonElement>("Retry");
  retryBtn->SetAnchor({0.5f, 0.4f});
  retryBtn->SetLocalPosition(engine::Vec2{0, -420});
  retryBtn->SetSpriteName("Textures/Buttons/button_bg_small");
  retryBtn->textElement()->SetText("RETRY");
  retryBtn->textElement()->SetFontSize(72);
  retryBtn->textElement()->SetFontStyle(engine::FontStyle::Bold);
  retryBtn->onClick().AddListener([this] { RetryTap(); });
  retryBtn->SetParent(*canvas);
  ShowConfigFailure(false);
}

void PreloadScene::OnStart() {
  engine::Log::Info("PreloadScene start");
  backButton->SetActive(false);
  const User& user = User::only();
  // Both a user id and a provider are needed to sign in without a tap. The buttons are hidden for
  // that time, which is why this path does not set mLockButtons; LoginFailure brings them back.
  if (user.uid > 0 && user.from != User::LoginFrom::Never) {
    googleBtn->SetActive(false);
    facebookBtn->SetActive(false);
    loading->SetActive(true);
    Login(user.from);
  }
  logo->SetAnimation(false, 0);
}

void PreloadScene::GoogleTap() {
  if (mLockButtons) return;
  engine::Log::Info("Google login tap");
  // Stays set through both the host's and the server's part of the sign-in, so a second tap on
  // either button cannot start another one.
  mLockButtons = true;
  loading->SetActive(true);
  Login(User::LoginFrom::Google);
}

void PreloadScene::FacebookTap() {
  if (mLockButtons) return;
  engine::Log::Info("Facebook login tap");
  mLockButtons = true;
  loading->SetActive(true);
  Login(User::LoginFrom::Fackbook);
}

void PreloadScene::Login(User::LoginFrom loginFrom) {
  Weak<PreloadScene> alive(this);
  // The number is carried over unchanged, so the providers must have the same values in
  // User::LoginFrom and Bridge::LoginWith.
  auto with = static_cast<Bridge::LoginWith>(static_cast<int32_t>(loginFrom));
  Bridge::Login(with, [this, alive, loginFrom](bool success, const std::string& response) {
    if (!alive) return;
    if (!success) {
      engine::Log::Error("Google login failure");
      LoginFailure();
      return;
    }
    User& user = User::only();
    user.from = loginFrom;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object.
    // The fields are then left as they were and the sign-in goes on.
    Json answer = Json::parse(response, nullptr, false);
    if (answer.is_object()) {
      CopyText(answer, "name", user.name);
      CopyText(answer, "avatar", user.avatar);
      CopyText(answer, "email", user.email);
      CopyText(answer, "accessToken", user.idToken);
    }
    // The user record has to be filled before this call, since the request receives nothing but
    // its callback.
    Client::only(GetMyBehaviour()).Login([this, alive](bool ok, std::optional<std::string> error) {
      if (!alive) return;
      loading->SetActive(false);
      mLockButtons = false;
      if (ok) {
        // Signed in: another tap would sign in again and open the menu twice.
        googleBtn->SetActive(false);
        facebookBtn->SetActive(false);
        AfterLogin();
        return;
      }
      engine::Log::Error("App Google login error: " + error.value_or(""));
      LoginFailure();
    });
  });
}

// Shared by both stages of the sign-in. It restores the state in which the player can choose a
// provider, also after an automatic attempt that had hidden the buttons.
void PreloadScene::LoginFailure() {
  mLockButtons = false;
  loading->SetActive(false);
  googleBtn->SetActive(true);
  facebookBtn->SetActive(true);
}

void PreloadScene::AfterLogin() {
  const User& user = User::only();
  auto& store = engine::KeyValueStore::Current();
  // Written only after the server has accepted the sign-in, so a failed attempt does not replace
  // what is stored. A missing name or avatar is stored as an empty string.
  store.SetInt("uid", user.uid);
  store.SetInt("login_from", static_cast<int32_t>(user.from));
  store.SetString("name", user.name.value_or(""));
  store.SetString("avatar", user.avatar.value_or(""));
  LoadConfig([this] { StartTask(GoMainSceneLater()); });
}

void PreloadScene::LoadConfig(std::function<void()> callback) {
  // The first four fill the session records whenever they answer, also after the scene
  // has changed; only the global configuration decides the way on.
  auto& client = Client::only(GetMyBehaviour());
  client.LotteryStatus([](bool ok) {
    if (ok) engine::Log::Info("Load lottery list");
  });
  client.AreaList([](bool ok) {
    if (ok) engine::Log::Info("Load area list");
  });
  client.BettingStatus(-1, [](bool ok, std::shared_ptr<BettingPool>) {
    if (ok) engine::Log::Info("Load betting status");
  });
  client.WeaponList([](bool ok) {
    if (ok) engine::Log::Info("Load weapons list");
  });
  // Kept in a member because the fetch may fail several times; whichever attempt succeeds finds it
  // here.
  mConfigCallback = std::move(callback);
  FetchGlobalConfig();
}

void PreloadScene::FetchGlobalConfig() {
  // The timer and a tap on the retry button both lead here; the flag lets one request run at a
  // time.
  if (mFetchingConfig) return;
  mFetchingConfig = true;
  Weak<PreloadScene> alive(this);
  Client::only(GetMyBehaviour()).FetchGlobalConfig([this, alive](bool ok) {
    if (!alive) return;
    mFetchingConfig = false;
    if (!ok) {
      // Start-up cannot go on without it: say so and try again.
      engine::Log::Error("Global config failure");
      ShowConfigFailure(true);
      // Stops a retry that is still waiting, so that timers do not pile up.
      if (mRetryTask) StopTask(mRetryTask);
      mRetryTask = StartTask(RetryConfigLater());
      return;
    }
    ShowConfigFailure(false);
    if (NeedsUpdate(Bridge::Version())) {
      ShowWindow(std::make_shared<ForceUpdateWindow>());
      // Returning without the callback is what keeps the player out of the menu while an update is
      // required.
      return;
    }
    if (mConfigCallback) mConfigCallback();
  });
}

bool PreloadScene::NeedsUpdate(const std::string& appVersion) {
  const auto& version = GlobalConfig::updateVersion;
  const auto& url = GlobalConfig::updateUrl;
  if (!version || !url || version->empty() || url->empty()) return false;
  // An equal version also has to update: with updateVersion "1.2.0", the app at "1.2.0" is held
  // back and at "1.3.0" goes on.
  return CompareVersions(appVersion, *version) <= 0;
}

void PreloadScene::ShowConfigFailure(bool show) {
  configFailure->SetActive(show);
  retryBtn->SetActive(show);
}

void PreloadScene::RetryTap() {
  engine::Log::Info("Retry button tap");
  // Zero means that no retry is waiting. The timer is cancelled because this tap takes its place;
  // if the new attempt fails, it sets a fresh one.
  if (mRetryTask) {
    StopTask(mRetryTask);
    mRetryTask = 0;
  }
  FetchGlobalConfig();
}

engine::Task PreloadScene::RetryConfigLater() {
  co_await engine::WaitSeconds{kConfigRetrySeconds};
  // This task is no longer waiting. Its id is cleared before the fetch, so that a failure there
  // does not try to stop the task that made the call.
  mRetryTask = 0;
  FetchGlobalConfig();
}

engine::Task PreloadScene::GoMainSceneLater() {
  co_await engine::WaitSeconds{kMenuDelaySeconds};
  GoMainScene();
}

void PreloadScene::GoMainScene() { ChangeScene<MainScene>("MainScene"); }

}  // namespace app
