#pragma once
// The hub: the logo, the chosen knife, PLAY, the knife choice and the row of feature
// buttons (each only where the player may use it). On entry it refreshes the player's data
// and may open, on its own, the invitation window (once a run), the lucky-number suggestion
// after a game, the day's check-in, the messages and, once a day, the promotion. The device
// back button asks before leaving the app.
#include <memory>
#include <string>

#include "app/frame/my_scene.h"
#include "app/ui/image_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/skeleton_element.h"

namespace app {

class MainScene : public MyScene {
 public:
  static constexpr const char* kSceneName = "MainScene";
  static constexpr int kInterstitialOdds = 15;  // one entry in 15 after didBackWithAd

  static inline bool didShowInvitationWindow = false;

  std::shared_ptr<SkeletonElement> logo;
  std::shared_ptr<ImageElement> weaponImage;
  std::shared_ptr<ButtonElement> playBtn;
  std::shared_ptr<ButtonElement> weaponBtn;
  std::shared_ptr<LayoutElement> layout;
  std::shared_ptr<ButtonElement> lotteryBtn;
  std::shared_ptr<ButtonElement> offerwallBtn;  // only when ads are allowed
  std::shared_ptr<ButtonElement> bettingBtn;
  std::shared_ptr<ButtonElement> inviteBtn;
  std::shared_ptr<ButtonElement> shopBtn;         // only with the shop allowed and an inviter
  std::shared_ptr<ButtonElement> slotMachineBtn;  // only with the shop
  std::shared_ptr<ButtonElement> promoBtn;        // only with a valid promotion
  std::shared_ptr<ImageElement> promoIcon;
  bool entered = false;  // the entry steps have run

  void LoadUI() override;
  void OnStart() override;
  void BackTap() override;

  void SettingsTap();
  void PlayTap();
  void LotteryTap();
  void BettingTap();
  void WeaponTap();
  void InviteTap();
  void ShopTap();
  void OfferwallTap();
  void SlotMachineTap();
  void PromoTap();

  // Which of the conditional buttons exist for the current session.
  static bool HasOfferwall();
  static bool HasShop();
  static bool HasPromo();
  static std::string WeaponPicture(int32_t weaponIndex);

 private:
  void LoadPromo();
  void RefreshFromServer();
  void ShowInvitationWindow();
  void OfferBetting();
  void ShowCheckinWindow();
  // Changes to a feature scene by name; a scene not built into this app opens nothing.
  void GoFeature(const char* sceneName);
  std::shared_ptr<ButtonElement> AddButton(RootElement& parent, const char* id, const char* picture);
  // The interstitial draw after a feature scene, repeatable with the run seed.
  engine::RandomGenerator mRandom{"MainScene"};
};

}  // namespace app
