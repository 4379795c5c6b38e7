/*
 * Builds the game's elements and drives its level loop. SetupGame prepares a level and adds a
 * knife; a tap casts it, and the knife answers through WeaponStuck, which adds the next knife or
 * ends the level, or WeaponGlanced, which leads to the game-over window. NextLevel raises the
 * level, plays the target's destruction and goes on to GameStart, or to GameClearance after a full
 * round. Level and cast count live in Player, outside the scene, while lockButtons and lockSkip
 * keep throws and skips from overlapping. Delayed steps run as tasks of the scene, and replies
 * that may come later check a weak reference first.
 */
#include "app/game/game_scene.h"

#include <algorithm>

#include "app/frame/reward_video.h"
#include "app/frame/cooldown.h"
#include "app/frame/global_settings.h"
#include "app/frame/toast.h"
#include "app/game/boss_level_behaviour.h"
#include "app/game/gameover_window.h"
#include "app/game/gem.h"
#include "app/game/level_config.h"
#include "app/game/rotation_config.h"
#include "app/game/target.h"
#include "app/game/target_piece_behaviour.h"
#include "app/game/weapon.h"
#include "app/game/win_window.h"
#include "app/host/bridge.h"
#include "app/net/client.h"
#include "app/net/player.h"
#include "app/net/session_config.h"
#include "app/platform/ui_particle.h"
#include "app/platform/weak.h"
#include "app/ui/radius_image_element.h"

namespace app {
namespace {

constexpr const char* kTargetPath = "Textures/Targets/";
constexpr float kWeaponStartY = -13;
constexpr float kWeaponReadyY = -7;
constexpr float kRoundDimAlpha = 0.4f;

// Stops the effect so that it waits for Replay. The result is null when the template has no
// instance or no particle system, which Replay accepts.
engine::ParticleSystem* ParticleOf(const std::shared_ptr<TemplateElement>& t) {
  if (!t->instance) return nullptr;
  auto* p = t->instance->GetComponent<engine::ParticleSystem>();
  if (p) p->Stop();
  return p;
}

void Replay(engine::ParticleSystem* p) {
  if (p) p->Restart();
}

}  // namespace

// The element can outlive its node, so the node is checked before the raw component pointer is
// read for isCast.
bool GameScene::WeaponWaiting() const {
  return weapon && !weapon->gameObject->destroyed() && weaponBehaviour && !weaponBehaviour->isCast;
}

// The base call comes first because `root` and `canvas` are used from here on. Everything OnStart
// and SetupGame touch, such as targetScript and the layouts, must exist when this returns.
void GameScene::LoadUI() {
  MyScene::LoadUI();
  // World objects hang under root, ten units behind the camera's focus plane.
  root->SetLocalPosition(engine::Vec3{0, 0, 10});

  bg = std::make_shared<ImageElement>("Bg", "Textures/main_bg");
  bg->SetOffsetMin({0, 0});
  bg->SetOffsetMax({0, 0});
  bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
  // Neither the background nor the miss mask takes part in raycasts, so they cannot take taps
  // meant for the buttons.
  bg->SetRaycastTarget(false);
  bg->SetParent(*canvas);
  // Records the picture already loaded, so SetupGame sets the sprite again only when the level
  // asks for another one. lastTargetName does the same for the target.
  lastBgName = "Textures/main_bg";

  miss = std::make_shared<ImageElement>("Miss", "Textures/miss_mask");
  miss->SetColor({1, 1, 1, 0});
  miss->SetAnchor({0, 0}, {1, 1});
  miss->SetOffsetMin({0, 0});
  miss->SetOffsetMax({0, 0});
  miss->SetRaycastTarget(false);
  miss->SetParent(*canvas);
  missAni = miss->AddComponent<engine::Animator>();
  missAni->LoadController("Animations/Miss/Miss");

  weaponTrigger = std::make_shared<ButtonElement>("Weapon Trigger");
  weaponTrigger->SetSpriteName("");
  weaponTrigger->SetAnchor({0, 0}, {1, 0.5f});
  weaponTrigger->SetEdgeInsets(150, 150, 150, 150);
  weaponTrigger->SetMute(true);
  weaponTrigger->onClick().AddListener([this] { WeaponTap(); });
  weaponTrigger->SetParent(*canvas);

  skipButton = std::make_shared<ButtonElement>("Skip Button");
  skipButton->SetSpriteName("Textures/game_skip");
  skipButton->SetAnchor({1, 0.2f});
  skipButton->SetPivot({1, 0.5f});
  skipButton->onClick().AddListener([this] { SkipTap(); });
  skipButton->SetParent(*canvas);

  target = std::make_shared<SpriteElement>("Target");
  target->SetSpriteName("Textures/Targets/0");
  target->SetOrder(1);
  target->SetParent(*root);
  target->SetLocalPosition(engine::Vec3{0, 4, 0});
  targetScript = target->AddComponent<Target>();
  targetAni = target->AddComponent<engine::Animator>();
  targetAni->LoadController("Animations/Target/Target");
  targetScript->targetAni = targetAni;
  lastTargetName = "Textures/Targets/0";

  auto hit = std::make_shared<TemplateElement>("Hit Particle", "Particles/Hit");
  hit->SetParent(*root);
  hitParticle = ParticleOf(hit);
  auto gemBroken = std::make_shared<TemplateElement>("Gem Particle", "Particles/GemBroken");
  gemBroken->SetParent(*root);
  gemParticle = ParticleOf(gemBroken);

  // A small white square, scaled up to darken the whole view behind the banner.
  bossLevelBg = std::make_shared<SpriteElement>("Boss Level Bg");
  bossLevelBg->SetSpriteName("Textures/white_square");
  bossLevelBg->SetOrder(2);
  bossLevelBg->SetColor({0, 0, 0, 0.6f});
  bossLevelBg->SetLocalScale({500, 500, 1});
  bossLevelBg->SetParent(*root);
  bossLevelBehaviour = bossLevelBg->AddComponent<BossLevelBehaviour>();
  // Stays hidden until ShowBossLevel, where Show() turns the node on.
  bossLevelBg->SetActive(false);

  levelLayout = std::make_shared<LayoutElement>("Round Layout", LayoutElement::Layout::Horizontal);
  levelLayout->SetAnchor({0, 1});
  levelLayout->SetPivot({0, 1});
  levelLayout->SetSize({0, 72});
  levelLayout->SetLocalPosition(engine::Vec2{60, -90});
  levelLayout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleLeft;
  levelLayout->horizontalLayout->spacing = 21;
  levelLayout->SetParent(*canvas);
  // Needs levelLayout, since the slots are created as its children.
  SetupLevelIndicator();

  levelText = std::make_shared<TextElement>("Level");
  levelText->SetAnchor({0, 1});
  levelText->SetPivot({0, 1});
  levelText->SetSize({400, 100});
  levelText->SetAlignment(engine::TextAnchor::MiddleLeft);
  levelText->SetFontSize(72);
  levelText->SetFontStyle(engine::FontStyle::Bold);
  levelText->SetLocalPosition(engine::Vec2{60, -170});
  levelText->SetParent(*canvas);
  ShowLevelText();

  weaponsLayout = std::make_shared<LayoutElement>("Weapons Layout", LayoutElement::Layout::Vertical);
  weaponsLayout->SetAnchor({0, 0}, {0, 1});
  weaponsLayout->SetSize({66, 0});
  weaponsLayout->SetPivot({0, 0});
  weaponsLayout->SetLocalPosition(engine::Vec2{60, 60});
  weaponsLayout->verticalLayout->childAlignment = engine::TextAnchor::LowerLeft;
  weaponsLayout->verticalLayout->spacing = 7;
  weaponsLayout->SetParent(*canvas);

  castCount = std::make_shared<TextElement>("Cast Count");
  castCount->SetAnchor({1, 0});
  castCount->SetPivot({1, 0});
  castCount->SetSize({120, 120});
  castCount->SetAlignment(engine::TextAnchor::MiddleRight);
  castCount->SetFontSize(72);
  castCount->SetFontStyle(engine::FontStyle::Bold);
  castCount->SetLocalPosition(engine::Vec2{-60, 60});
  castCount->SetColor({1, 1, 1, 0.4f});
  castCount->SetText(std::to_string(Player::only().castCount));
  castCount->SetParent(*canvas);
}

void GameScene::OnStart() {
  engine::Log::Info("GameScene start");
  if (backButton) backButton->SetActive(false);
  if (currency) currency->SetActive(true);
  ClearLast();
  SetupGame();
}

// Slides a new knife up to its ready height over weaponMoveSum + 1 fixed steps. With a sum of 4, y
// goes -13, -11.5, -10, -8.5, -7. The counter runs out even if the knife is gone, so the trigger
// does not stay set.
void GameScene::OnFixedUpdate() {
  if (!weaponMoveTrigger) return;
  if (weapon && !weapon->gameObject->destroyed()) {
    float t = static_cast<float>(weaponMoveCur) / static_cast<float>(weaponMoveSum);
    float y = kWeaponStartY + (kWeaponReadyY - kWeaponStartY) * t;
    // This is a world position, so z repeats the depth of 10 given to root in LoadUI.
    weapon->transform().SetWorldPosition({0, y, 10});
  }
  ++weaponMoveCur;
  if (weaponMoveCur > weaponMoveSum) {
    weaponMoveCur = 0;
    weaponMoveTrigger = false;
  }
}

// Expects the last level's knives and gem to be gone already, so callers run ClearLast first.
void GameScene::SetupGame() {
  // TargetDestructionAni switched the target off at the end of the previous level.
  target->SetActive(true);

  std::string bgName = LevelConfig::only().GetBgSpriteName();
  if (bgName != lastBgName) {
    bg->SetSpriteName(bgName);
    lastBgName = bgName;
  }
  targetSpriteNumber = LevelConfig::only().GetTargetSpriteNumber();
  std::string targetName = kTargetPath + std::to_string(targetSpriteNumber);
  if (targetName != lastTargetName) {
    target->SetSpriteName(targetName);
    lastTargetName = targetName;
  }

  // The count is stored before the indicators are refreshed, because UpdateWeaponIndicatorIndex
  // uses it as its loop bound.
  mLevelWeaponCount = LevelConfig::only().GetWeapons();
  UpdateWeaponIndicatorCount(mLevelWeaponCount);
  mLevelWeaponIndex = 0;
  UpdateWeaponIndicatorIndex(0);

  AddWeapon();

  // A gem needs both the cooldown check and a draw of 0. The max keeps the bound at 1 or more when
  // the configured value is zero or negative. CastGem on the cooldown is called when the gem is
  // placed, not when it is hit.
  if (Cooldown::only().IsCastGemCooldown() &&
      random.Next(std::max<int32_t>(GlobalConfig::targetGemRND, 1)) == 0) {
    AddGems();
    Cooldown::only().CastGem();
  }

  UpdateLevelIndicator();
  RotationConfig::only().TriggerReset();
  if (Player::only().level % 5 == 0) ShowBossLevel();
}

// Removes what the last level left behind and does no harm on a fresh scene. Only an unthrown
// knife is destroyed here; those stuck in the target are left to ClearWeapons.
void GameScene::ClearLast() {
  if (WeaponWaiting()) {
    if (auto* mb = GetMyBehaviour()) mb->ToDestroy(weapon);
    weapon.reset();
    weaponBehaviour = nullptr;
  }
  targetScript->ClearWeapons();
  if (gem) {
    target->RemoveChild(*gem);
    hasGems = false;
    gem.reset();
  }
}

void GameScene::GameStart() {
  ClearLast();
  SetupGame();
}

// Puts a new knife below the view's ready point and restarts the slide. It leaves
// mLevelWeaponIndex alone, so a knife added after a miss does not change how many hits the level
// still needs.
void GameScene::AddWeapon() {
  weapon = std::make_shared<SpriteElement>("Weapon");
  weapon->SetParent(*root);
  weapon->SetLocalPosition(engine::Vec3{0, kWeaponStartY, 0});
  int32_t index = GlobalSettings::weaponIndex;
  // Index 0 has a named picture and other values use their number: 3 gives "Textures/Weapons/3".
  weapon->SetSpriteName(index == 0 ? "Textures/Weapons/default" : "Textures/Weapons/" + std::to_string(index));
  weaponBehaviour = weapon->AddComponent<Weapon>();
  weaponBehaviour->mContinueCallback = [this] { WeaponStuck(); };
  weaponBehaviour->mEndCallback = [this] { WeaponGlanced(); };
  weaponMoveCur = 0;
  weaponMoveTrigger = true;
}

void GameScene::WeaponTap() {
  // While a skip is pending or finishing, the skipped knife must not fly off untouchable.
  if (!WeaponWaiting() || lockButtons) return;
  weaponBehaviour->Cast();
  // A skip must not end the level while a knife is in flight. WeaponStuck or WeaponGlanced lifts
  // this lock when the throw is decided.
  lockSkip = true;
}

// Counts a hit and decides whether the level goes on. With 6 knives, hits one to five each add
// another knife, and the sixth makes the index 6 and calls NextLevel.
void GameScene::WeaponStuck() {
  Replay(hitParticle);
  ++mLevelWeaponIndex;
  UpdateWeaponIndicatorIndex(mLevelWeaponIndex);
  ++Player::only().castCount;
  castCount->SetText(std::to_string(Player::only().castCount));
  if (mLevelWeaponIndex >= mLevelWeaponCount) {
    // The target goes inactive now, before it hears of this knife's contact: count the
    // knife and play the hit here, or it would stay on the next level's target.
    if (weapon && !weapon->gameObject->destroyed()) {
      auto& stuck = targetScript->attachWeapons;
      // The target may have recorded this knife already; the search keeps it from being listed and
      // triggered twice.
      if (std::find(stuck.begin(), stuck.end(), weapon->gameObject) == stuck.end()) {
        stuck.push_back(weapon->gameObject);
        targetScript->SetTrigger();
      }
    }
    NextLevel();  // skipping stays locked until the next level is set up
  } else {
    AddWeapon();
    lockSkip = false;
  }
}

void GameScene::WeaponGlanced() {
  lockSkip = false;
  GameOver();
}

// The miss animation and vibration start at once, and the window follows after kGameoverDelay.
void GameScene::GameOver() {
  MissTrigger();
  After(kGameoverDelay, [this] { ShowGameoverWindow(); });
}

void GameScene::MissTrigger() {
  if (missAni) missAni->SetTrigger("missTrigger");
  Bridge::Vibrate(0.5f);
}

void GameScene::UpdateWeaponIndicatorCount(int32_t count) {
  weaponsLayout->RemoveAllChildren();
  for (int32_t i = 0; i < count; ++i) {
    auto indicator = std::make_shared<ImageElement>("Weapon Indicator", "Textures/knife_on");
    indicator->SetRaycastTarget(false);
    indicator->SetParent(*weaponsLayout);
  }
}

void GameScene::UpdateWeaponIndicatorIndex(int32_t index) {
  auto& list = weaponsLayout->children;
  // Indicators before `index` count as used: with 7 knives and index 2, the first two show
  // knife_off and the other five knife_on. The list size is checked too, in case it is shorter
  // than the count.
  for (int32_t i = 0; i < mLevelWeaponCount && i < static_cast<int32_t>(list.size()); ++i) {
    auto image = std::dynamic_pointer_cast<ImageElement>(list[i]);
    if (image) image->SetSpriteName(i < index ? "Textures/knife_off" : "Textures/knife_on");
  }
}

void GameScene::SetupLevelIndicator() {
  levelLayout->RemoveAllChildren();
  for (int i = 0; i < 5; ++i) {
    auto slot = std::make_shared<RootElement>("Round Indicator");
    slot->SetParent(*levelLayout);
    if (i < 4) {
      auto dot = std::make_shared<RadiusImageElement>("Indicator");
      dot->SetParent(*slot);
    } else {
      auto boss = std::make_shared<ImageElement>("Indicator", "Textures/boss_level");
      boss->SetParent(*slot);
    }
    // The slot must already be a child of levelLayout, because ApplyRoundIndicator looks it up
    // there by index.
    ApplyRoundIndicator(i);
  }
}

void GameScene::UpdateLevelIndicator() {
  for (int i = 0; i < static_cast<int>(levelLayout->children.size()); ++i) ApplyRoundIndicator(i);
}

void GameScene::ApplyRoundIndicator(int i) {
  auto slot = levelLayout->children.at(i);
  float side = i < 4 ? 36 : 48;
  slot->SetSize({side, side});
  auto indicator = slot->GetElement("Indicator");
  if (!indicator) return;
  indicator->SetSize({side, side});
  // Lights the slots up to the current level of the round. Level 7 gives (7 - 1) % 5 = 1, so slots
  // 0 and 1 are bright; level 5 gives 4 and lights all five.
  float alpha = i <= (Player::only().level - 1) % 5 ? 1.0f : kRoundDimAlpha;
  if (auto dot = std::dynamic_pointer_cast<RadiusImageElement>(indicator)) {
    // Half of the 36 side, which turns the square into a full circle.
    dot->SetRadius(18);
    dot->SetTriangleNum(20);
    dot->SetColor({1, 1, 1, alpha});
  } else if (auto image = std::dynamic_pointer_cast<ImageElement>(indicator)) {
    image->SetColor({1, 1, 1, alpha});
  }
}

void GameScene::ShowLevelText() { levelText->SetText("Level " + std::to_string(Player::only().level)); }

// Raises the level before the animation, so the checks below see the level to come. Clearing level
// 5 makes it 6, and 6 % 5 == 1 marks a finished round; clearing level 3 makes it 4 and simply goes
// on to GameStart.
void GameScene::NextLevel() {
  ++Player::only().level;
  ShowLevelText();
  StartTask(TargetDestructionAni([this] {
    int32_t level = Player::only().level;
    if (level % 5 == 1 && level > 1) {
      GameClearance();
    } else {
      After(kNextLevelDelay, [this] { GameStart(); });
      lockButtons = false;
      lockSkip = false;
    }
  }));
}

// Swaps the target for its breaking pieces, waits, then runs `callback`. The callback is taken by
// value because the coroutine still needs it after the caller has returned.
engine::Task GameScene::TargetDestructionAni(std::function<void()> callback) {
  auto piece = std::make_shared<TemplateElement>("Target Piece", "Animations/Target/Piece");
  // Position and scale are copied from the target so that the pieces appear in its place, with the
  // scale enlarged by half.
  piece->SetLocalPosition(target->transform().localPosition());
  piece->SetLocalScale(target->GetLocalScale() * 1.5f);
  piece->SetParent(*root);
  if (piece->instance)
    if (auto* pieces = piece->instance->GetComponent<TargetPieceBehaviour>()) pieces->SetTargetNumber(targetSpriteNumber);
  target->SetActive(false);
  co_await engine::WaitSeconds{kDestructionSeconds};
  callback();
  if (auto* mb = GetMyBehaviour()) mb->ToDestroy(piece);
}

// Reports the finished round and opens the win window only on success. Until then both locks stay
// as they were, so the player cannot throw or skip while a retry is pending.
void GameScene::GameClearance() {
  Client::only(GetMyBehaviour()).LevelUp([this, alive = Weak<GameScene>(this)](bool success) {
    // The reply can arrive after the scene is gone, so no member may be touched before this check.
    if (!alive) return;
    if (success) {
      mRetryTime = 0;
      ShowWinWindow();
      ShowLevelText();
      lockButtons = false;
      // The first four failures each show a toast and try again after 3 seconds; a fifth in a row
      // returns to the main menu. A success sets the count back to 0.
      lockSkip = false;
    } else if (mRetryTime >= kMaxReportRetries) {
      BackTap();
    } else {
      Toast::ShowToast("A problem with the network", 1.5f);
      ++mRetryTime;
      After(kReportRetrySeconds, [this] { GameClearance(); });
    }
  });
}

void GameScene::ShowWinWindow() {
  auto window = std::make_shared<WinWindow>();
  // NextLevel has already raised the level, so the callback only has to clear the old one and set
  // up the new.
  window->nextCallback = Weak<GameScene>(this).Guard([this] {
    ClearLast();
    SetupGame();
  });
  ShowWindow(window);
}

void GameScene::ShowGameoverWindow() {
  auto window = std::make_shared<GameoverWindow>();
  // Continuing keeps the level, the stuck knives and the hit count, and only supplies a fresh
  // knife.
  window->continueCallback = Weak<GameScene>(this).Guard([this] {
    UnloadWindow(nullptr);
    AddWeapon();
  });
  window->overCallback = Weak<GameScene>(this).Guard([this] {
    // Player outlives the scene, so a lost run must be reset here or the next game would resume
    // it. BackTap skips this reset and keeps the progress.
    Player::only().level = 1;
    Player::only().castCount = 0;
    castCount->SetText("0");
    BackMainScene();
  });
  ShowWindow(window);
}

void GameScene::SkipTap() {
  if (lockButtons || lockSkip) return;
  engine::Log::Info("Skip button tap");
  // Blocks throws and further skips while the video is up. The first callback only releases the
  // lock; the second ends the level and leaves it set until NextLevel's later steps clear it.
  lockButtons = true;
  ShowRewardVideo(Weak<GameScene>(this), [this] { lockButtons = false; }, [this](const std::string&) {
    if (WeaponWaiting()) weaponBehaviour->Skip();
    // The level ends: no throw until the next one is set up.
    lockSkip = true;
    NextLevel();
  });
}

// Throwing is off until the banner calls back. Setting stopCallback after Show() is early enough,
// because the banner only finishes in a later OnUpdate.
void GameScene::ShowBossLevel() {
  weaponTrigger->SetInteractable(false);
  bossLevelBehaviour->Show();
  bossLevelBehaviour->stopCallback = Weak<GameScene>(this).Guard([this] { weaponTrigger->SetInteractable(true); });
}

void GameScene::AddGems() {
  if (hasGems) return;
  gem = std::make_shared<SpriteElement>("Gem");
  gem->SetSpriteName("Textures/currency_44");
  // As a child of the target, the gem moves and turns with it.
  gem->SetParent(*target);
  gem->SetLocalPosition(engine::Vec2{0, 3.2f});
  auto* behaviour = gem->AddComponent<Gem>();
  behaviour->castAction = [this] {
    // Clearing the flag and the pointer on a hit leaves nothing for ClearLast to remove and lets a
    // later level add a new gem.
    hasGems = false;
    Replay(gemParticle);
    if (gem) target->RemoveChild(*gem);
    gem.reset();
    // The server credits the gem; a failed request is not retried (the gem is gone anyway).
    Client::only(GetMyBehaviour()).CastGem([](bool) {});
  };
  hasGems = true;
}

void GameScene::BackTap() {
  engine::Log::Info("Back tap");
  BackMainScene();
}

void GameScene::BackMainScene() {
  // Static, so the menu can still read it once this scene has been unloaded.
  didBackFromGameScene = true;
  ChangeScene("MainScene");
}

void GameScene::After(float seconds, std::function<void()> action) { StartTask(RunAfter(seconds, std::move(action))); }

// `action` is a by-value parameter, so the coroutine keeps its own copy through the wait, after
// After() has returned.
engine::Task GameScene::RunAfter(float seconds, std::function<void()> action) {
  co_await engine::WaitSeconds{seconds};
  action();
}

}  // namespace app
