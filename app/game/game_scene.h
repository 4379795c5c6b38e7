#pragma once
// The knife game: an endless run of levels. Each level turns a target and hands out knives
// one at a time; every fifth level is a boss level, and clearing it completes a round that
// is reported to the server and rewarded through the win window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/frame/my_scene.h"
#include "app/platform/engine.h"
#include "app/platform/ui_particle.h"
#include "app/ui/button_element.h"
#include "app/ui/image_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/sprite_element.h"
#include "app/ui/template_element.h"
#include "app/ui/text_element.h"

namespace app {

class Target;
class Weapon;
class BossLevelBehaviour;

class GameScene : public MyScene {
 public:
  static constexpr const char* kSceneName = "GameScene";
  // The round report is tried this many times before the scene gives up.
  static constexpr int32_t kMaxReportRetries = 4;
  static constexpr float kReportRetrySeconds = 3.0f;
  static constexpr float kDestructionSeconds = 1.2f;
  static constexpr float kNextLevelDelay = 0.1f;
  static constexpr float kGameoverDelay = 0.1f;

  std::shared_ptr<ImageElement> bg;
  std::shared_ptr<ButtonElement> skipButton;
  engine::ParticleSystem* hitParticle = nullptr;
  engine::ParticleSystem* gemParticle = nullptr;
  std::shared_ptr<SpriteElement> target;
  Target* targetScript = nullptr;
  engine::Animator* targetAni = nullptr;
  std::shared_ptr<ImageElement> miss;
  engine::Animator* missAni = nullptr;
  std::shared_ptr<SpriteElement> weapon;
  Weapon* weaponBehaviour = nullptr;
  std::shared_ptr<SpriteElement> bossLevelBg;
  BossLevelBehaviour* bossLevelBehaviour = nullptr;
  std::shared_ptr<ButtonElement> weaponTrigger;
  std::shared_ptr<LayoutElement> levelLayout;
  std::shared_ptr<TextElement> levelText;
  std::shared_ptr<LayoutElement> weaponsLayout;
  std::shared_ptr<TextElement> castCount;
  bool weaponMoveTrigger = false;
  int32_t weaponMoveSum = 4;
  int32_t weaponMoveCur = 0;
  int32_t mLevelWeaponCount = 0;
  int32_t mLevelWeaponIndex = 0;
  std::string lastBgName;
  std::string lastTargetName;
  int32_t targetSpriteNumber = 0;
  bool lockButtons = false;
  bool lockSkip = false;
  engine::RandomGenerator random{"GameScene"};  // gem draws
  bool hasGems = false;
  std::shared_ptr<SpriteElement> gem;
  int32_t mRetryTime = 0;
  // Set whenever the scene returns to the main menu (the menu reads it).
  static inline bool didBackFromGameScene = false;

  void LoadUI() override;
  void OnStart() override;
  void OnFixedUpdate() override;

  void SetupLevelIndicator();
  void SetupGame();
  void ClearLast();
  void GameStart();
  void AddWeapon();
  void AddGems();
  void WeaponTap();
  void SkipTap();
  void NextLevel();
  engine::Task TargetDestructionAni(std::function<void()> callback);
  void GameClearance();
  void GameOver();
  void MissTrigger();
  void ShowBossLevel();
  void ShowGameoverWindow();
  void ShowWinWindow();
  void UpdateWeaponIndicatorCount(int32_t count);
  void UpdateWeaponIndicatorIndex(int32_t index);
  void UpdateLevelIndicator();
  void BackTap() override;
  void BackMainScene();

  // A knife is there and has not been thrown.
  bool WeaponWaiting() const;
  // Runs `action` after `seconds` of game time, on this scene (it dies with the scene).
  void After(float seconds, std::function<void()> action);

 private:
  void WeaponStuck();
  void WeaponGlanced();
  void ApplyRoundIndicator(int slot);
  void ShowLevelText();
  engine::Task RunAfter(float seconds, std::function<void()> action);
};

}  // namespace app
