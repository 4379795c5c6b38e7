/*
 * Shows the main menu with sample data, either plain or with one window opened over it. Each demo
 * name gets a script that adds a MenuDemoScene; its LoadUI fills in the player and promotion
 * before the menu is built, and its OnStart calls the given function after the menu's own.
 * Pictures come from the assets by way of the picture cache, so no download is needed for them.
 * The sample values are written to shared static state and stay there after the scene.
 */
#include "app/dev/menu_demo_scenes.h"

#include <filesystem>

#include "app/frame/global_settings.h"
#include "app/frame/menu/feedback_window.h"
#include "app/frame/menu/main_scene.h"
#include "app/frame/menu/offerwall_window.h"
#include "app/frame/menu/preload_scene.h"
#include "app/frame/menu/promo_window.h"
#include "app/frame/menu/quit_window.h"
#include "app/frame/menu/rate_window.h"
#include "app/frame/menu/settings_window.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/net/web_image.h"
#include "app/notices/message_window.h"

namespace app::dev {
namespace {

// These addresses act as keys: the cached file's name is derived from them, so the same string
// must go to Cache and to GlobalConfig.
constexpr const char* kPromoIcon = "https://promo.example/axes/icon.png";
constexpr const char* kPromoPicture = "https://promo.example/axes/poster.png";

// Puts a picture of the assets into the picture cache under `url`, as if downloaded.
void Cache(const std::string& url, const std::string& asset) {
  std::error_code ec;
  // The folder has to exist first, as copy_file does not create it. Both calls report through ec
  // instead of throwing, and ec is not read, so a missing asset leaves the picture out of the
  // cache and the scene still opens.
  std::filesystem::create_directories(WebImage::path(), ec);
  std::filesystem::copy_file(engine::Resources::Root() / (asset + ".png"), WebImage::path() + WebImage::CacheName(url),
                             std::filesystem::copy_options::overwrite_existing, ec);
}

// The promotion's picture (for its window) and, with `icon`, its menu icon.
void DemoPromotion(bool icon) {
  Cache(kPromoPicture, "Textures/Dev/promo_poster");
  GlobalConfig::promoApp = "https://promo.example/axes";
  GlobalConfig::promoPicture = kPromoPicture;
  // The picture is set by now in either case, so the promotion window has it even when the menu
  // gets no icon.
  if (!icon) return;
  Cache(kPromoIcon, "Textures/Dev/promo_icon");
  GlobalConfig::promoIcon = kPromoIcon;
}

void DemoPlayer() {
  User& user = User::only();
  user.uid = 4242;
  user.name = "Ana";
  user.inviter = true;
  user.currency = 1250;
  GlobalSettings::weaponIndex = 3;
}

class MenuDemoScene : public MainScene {
 public:
  explicit MenuDemoScene(std::function<void(MenuDemoScene&)> show) : mShow(std::move(show)) {}
  void LoadUI() override {
    // Comes before MainScene::LoadUI, so that the menu is built with the sample player.
    DemoPlayer();
    // The promotion's icon (and its window, once a day) only on the plain menu.
    DemoPromotion(!mShow);
    MainScene::LoadUI();
  }
  void OnStart() override {
    MainScene::OnStart();
    // Runs after the menu's own start, so the window opens over a menu that has already started.
    // The plain menu has an empty function here and stops at this point.
    if (mShow) mShow(*this);
  }

 private:
  std::function<void(MenuDemoScene&)> mShow;
};

Message DemoMessage(int32_t reward, const std::string& content) {
  Message m;
  m.id = 1;
  // The reward picks the title: 500 gives "Lucky Number", 0 gives "Welcome".
  m.title = reward > 0 ? "Lucky Number" : "Welcome";
  m.content = content;
  m.rewardCount = reward;
  m.source = "/admin";
  return m;
}

using Scripts = std::map<std::string, std::function<void(engine::Node&)>>;
void Add(Scripts& scripts, const std::string& name, std::function<void(MenuDemoScene&)> show) {
  scripts[name] = [show](engine::Node& n) { n.AddComponent<MenuDemoScene>(show); };
}

}  // namespace

void AddMenuDemoScripts(Scripts& scripts) {
  // The null function becomes an empty mShow, which LoadUI also takes as the sign to set the
  // promotion's icon.
  Add(scripts, "MainMenuDemo", nullptr);
  Add(scripts, "SettingsWindowDemo", [](MenuDemoScene& s) { s.LoadWindow(std::make_shared<SettingsWindow>()); });
  Add(scripts, "FeedbackWindowDemo", [](MenuDemoScene& s) { s.LoadWindow(std::make_shared<FeedbackWindow>()); });
  Add(scripts, "RateWindowDemo", [](MenuDemoScene& s) {
    // Set before the window is created, so that it can start from a rating of 4.
    GlobalSettings::rate = 4;
    s.LoadWindow(std::make_shared<RateWindow>());
  });
  // Goes through the menu's back action instead of loading a window directly, so that path is
  // exercised as well.
  Add(scripts, "QuitWindowDemo", [](MenuDemoScene& s) { s.BackTap(); });
  Add(scripts, "PromoWindowDemo", [](MenuDemoScene& s) { s.LoadWindow(std::make_shared<PromoWindow>()); });
  Add(scripts, "OfferwallWindowDemo", [](MenuDemoScene& s) { s.LoadWindow(std::make_shared<OfferwallWindow>()); });
  Add(scripts, "MessageWindowDemo", [](MenuDemoScene& s) {
    s.LoadWindow(std::make_shared<MessageWindow>(
        DemoMessage(0, "Thanks for playing Woodspin! Clear a round of five levels to earn gems.")));
  });
  Add(scripts, "RewardMessageDemo", [](MenuDemoScene& s) {
    s.LoadWindow(std::make_shared<MessageWindow>(DemoMessage(
        500, "Your number 17 came up in period 2031. Congratulations, here are your gems!")));
  });
  Add(scripts, "LongMessageDemo", [](MenuDemoScene& s) {
    std::string text;
    // Twelve numbered sentences without line breaks make one long paragraph, to see how the window
    // copes with text of that length.
    for (int i = 1; i <= 12; ++i)
      text += std::to_string(i) + ". Keep an eye on the knives already stuck in the wood before you throw. ";
    s.LoadWindow(std::make_shared<MessageWindow>(DemoMessage(0, text)));
  });
  // Adds the start-up scene itself, without MenuDemoScene, so none of the sample data is set for
  // it.
  scripts["PreloadDemo"] = [](engine::Node& n) { n.AddComponent<PreloadScene>(); };
}

}  // namespace app::dev
