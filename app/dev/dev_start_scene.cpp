/*
 * Runs a chain of callbacks from a guest login to the game: SignIn gets an account from the host,
 * copies its fields into User and logs in to the server, then LoadConfig fetches the global
 * configuration and GoGameScene changes the scene. A failed login or configuration ends in
 * ShowFailure, whose tap starts the chain again from SignIn. The static signedIn is set only when
 * the configuration has arrived, so a later start of the scene skips the chain and offers a tap to
 * play.
 */
#include "app/dev/dev_start_scene.h"

#include "app/game/game_scene.h"
#include "app/host/bridge.h"
#include "app/net/client.h"
#include "app/net/user.h"
#include "app/platform/json.h"
#include "app/ui/button_element.h"
#include "app/ui/image_element.h"

namespace app::dev {

void DevStartScene::LoadUI() {
  RootScene::LoadUI();
  auto bg = std::make_shared<ImageElement>("Bg", "Textures/main_bg");
  bg->SetOffsetMin({0, 0});
  bg->SetOffsetMax({0, 0});
  bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
  bg->SetParent(*canvas);

  // OnStart writes to this label through ShowStatus, so it has to exist before then. It spans the
  // canvas width at mid-height: the anchors stretch it sideways, and the 0 in its size adds
  // nothing to that width.
  status = std::make_shared<TextElement>("Status");
  status->SetAnchor({0, 0.5f}, {1, 0.5f});
  status->SetSize({0, 200});
  status->SetFontSize(72);
  status->SetFontStyle(engine::FontStyle::Bold);
  status->SetAlignment(engine::TextAnchor::MiddleCenter);
  status->SetParent(*canvas);
}

void DevStartScene::OnStart() {
  engine::Log::Info("DevStartScene start");
  if (signedIn) {
    ShowPlayButton();
  } else {
    SignIn();
  }
}

void DevStartScene::ShowStatus(const std::string& text) { status->SetText(text); }

void DevStartScene::ShowPlayButton() {
  ShowStatus("Tap to play");
  AddTapArea([this] {
    engine::Log::Info("Play button tap");
    GoGameScene();
  });
}

void DevStartScene::ShowFailure(const std::string& text) {
  ShowStatus(text + "\nTap to try again");
  AddTapArea([this] {
    engine::Log::Info("Retry button tap");
    SignIn();
  });
}

void DevStartScene::AddTapArea(std::function<void()> tap) {
  // The former area leaves the canvas first, so repeated failures do not pile up full-screen
  // buttons.
  if (tapArea) tapArea->RemoveFromParent(*canvas);
  tapArea = std::make_shared<ButtonElement>("Play");
  auto& play = tapArea;
  play->SetSpriteName("");
  play->SetAnchor({0, 0}, {1, 1});
  play->SetOffsetMin({0, 0});
  play->SetOffsetMax({0, 0});
  play->onClick().AddListener([this, tap = std::move(tap)] {
    // Switched off before tap() runs, because tap() can lead to ShowFailure, which stores a new
    // area in tapArea; in the other order the new one could be hidden.
    tapArea->SetActive(false);  // one tap per offer
    tap();
  });
  play->SetParent(*canvas);
}

void DevStartScene::SignIn() {
  ShowStatus("Signing in...");
  // The answers may come after the scene is gone, so each callback that uses the scene checks this
  // weak reference first.
  Weak<DevStartScene> alive(this);
  Bridge::Login(Bridge::LoginWith::Guest, [this, alive](bool success, const std::string& msg) {
    if (!alive) return;
    if (!success) {
      engine::Log::Error("Guest login failure");
      ShowFailure("Sign-in failed");
      return;
    }
    auto& user = User::only();
    user.from = User::LoginFrom::Guest;
    // With exceptions turned off, a message that is not JSON gives a value that is no object: the
    // fields of User keep what they had and the server login still goes ahead. A missing or
    // non-string field is passed over in the same way.
    Json answer = Json::parse(msg, nullptr, false);
    if (answer.is_object()) {
      if (auto it = answer.find("name"); it != answer.end() && it->is_string()) user.name = it->get<std::string>();
      if (auto it = answer.find("avatar"); it != answer.end() && it->is_string()) user.avatar = it->get<std::string>();
      if (auto it = answer.find("accessToken"); it != answer.end() && it->is_string())
        user.idToken = it->get<std::string>();
    }
    Client::only(GetMyBehaviour()).Login([this, alive](bool ok, std::optional<std::string> error) {
      if (!alive) return;
      if (!ok) {
        engine::Log::Error("App Guest login error: " + error.value_or(""));
        ShowFailure("Sign-in failed");
        return;
      }
      LoadConfig();
    });
  });
}

void DevStartScene::LoadConfig() {
  ShowStatus("Loading...");
  Weak<DevStartScene> alive(this);
  auto& client = Client::only(GetMyBehaviour());
  // The round reward is only shown by the win window; the game can start without it.
  client.UniversalRewardCurrency([](bool ok, int32_t amount) {
    // Captures nothing of the scene, so it needs no check that the scene is alive.
    if (ok) engine::Log::Info("Round reward " + std::to_string(amount));
  });
  client.FetchGlobalConfig([this, alive](bool ok) {
    if (!alive) return;
    if (!ok) {
      ShowFailure("No configuration");
      return;
    }
    signedIn = true;
    GoGameScene();
  });
}

void DevStartScene::GoGameScene() {
  if (!afterSignIn.empty()) {
    std::string name;
    // The swap empties afterSignIn before the scene changes, so the name serves once and the next
    // call opens the game.
    name.swap(afterSignIn);
    ChangeScene(name);
    return;
  }
  ChangeScene<GameScene>(GameScene::kSceneName);
}

void RegisterDevScenes() {
  // The stand-in for the main menu until a real one registers "MainScene".
  if (!RootScene::IsSceneRegistered("MainScene")) RootScene::RegisterScene<DevStartScene>("MainScene");
}

}  // namespace app::dev
