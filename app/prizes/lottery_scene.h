#pragma once
// The daily lottery: five cards on a ring of radius 7 that the ring's animation controller
// turns. The first draw of a day is free, later ones each need a video, up to the daily
// limit; the server picks the amount and the ring comes to rest on the card showing it.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/frame/my_scene.h"
#include "app/prizes/lottery_element.h"
#include "app/ui/button_element.h"

namespace app {

class LotteryScene : public MyScene {
 public:
  static constexpr const char* kSceneName = "LotteryScene";
  static constexpr float kStopDelaySeconds = 5;
  static constexpr float kFieldOfView = 70;
  // Ring slots: on a circle of radius 7 about the ring's centre, 72 degrees apart, slot i
  // turned -72 x i degrees about the vertical axis.
  static const std::array<engine::Vec3, 5>& lotteryPosition();
  static const std::array<engine::Vec3, 5>& lotteryEulers();
  // Run on the way back to the main menu (the menu marks that it was left for a video game).
  static inline std::function<void()> onBackToMain;

  std::shared_ptr<ButtonElement> startButton;
  std::shared_ptr<ButtonElement> freeButton;
  std::vector<std::shared_ptr<LotteryElement>> lotterys;
  int32_t lotteryMax = 0;
  int32_t mIndex = 4;
  engine::Animator* animator = nullptr;
  bool mLockButtons = false;
  std::shared_ptr<RootElement> lotteryContainer;

  void LoadUI() override;
  void OnStart() override;
  void OnUpdate() override;
  void BackTap() override;
  void StartTap();
  void FreeTap();
  void LotteryWithAd(bool isAd, const std::string& msg, std::function<void(bool)> callback);
  void PlayStopAnimation(const std::string& stateName);
  void UpdateButtons();
  void UpdateCards();

 private:
  void SetButtonsEnabled(bool enabled);
  engine::Task StopLater(std::string stateName);
};

}  // namespace app
