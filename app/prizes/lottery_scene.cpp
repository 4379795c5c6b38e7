/*
 * Lays out the card ring and runs a draw from tap to rest. A tap starts the ring's animation and
 * sends the request at once; the reply chooses a "Stop" state, which is played after a fixed
 * delay. OnUpdate watches for that state to finish, then refreshes the currency, moves to the
 * matching "Base" state and gives the buttons back. Two guards cover this span in turn:
 * mLockButtons from the tap to the reply, then the buttons' enabled flag until the ring has
 * stopped.
 */
#include "app/prizes/lottery_scene.h"

#include <algorithm>

#include "app/frame/reward_video.h"
#include "app/frame/currency_behaviour.h"
#include "app/frame/toast.h"
#include "app/host/bridge.h"
#include "app/net/client.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/platform/weak.h"
#include "app/prizes/prize_ui.h"

namespace app {

// Slot i lies at x = 7 sin(72i), z = -7 cos(72i), in degrees. Slot 1 is therefore 7 x 0.951 =
// 6.657 to the side and 7 x 0.309 = 2.163 towards the viewer, and slot 0 is the nearest.
const std::array<engine::Vec3, 5>& LotteryScene::lotteryPosition() {
  static const std::array<engine::Vec3, 5> p = {engine::Vec3{0, 0, -7}, engine::Vec3{6.657392f, 0, -2.163112f},
                                                engine::Vec3{4.114502f, 0, 5.6631117f},
                                                engine::Vec3{-4.114502f, 0, 5.6631117f},
                                                engine::Vec3{-6.657392f, 0, -2.163112f}};
  return p;
}

const std::array<engine::Vec3, 5>& LotteryScene::lotteryEulers() {
  static const std::array<engine::Vec3, 5> e = {engine::Vec3{0, 0, 0}, engine::Vec3{0, -72, 0},
                                                engine::Vec3{0, -144, 0}, engine::Vec3{0, -216, 0},
                                                engine::Vec3{0, -288, 0}};
  return e;
}

void LotteryScene::LoadUI() {
  MyScene::LoadUI();
  // A positive limit of the user's own wins over the global one; zero or less means it is not set.
  lotteryMax = UserConfig::lotteryMax > 0 ? UserConfig::lotteryMax : GlobalConfig::lotteryMax;

  auto bg = std::make_shared<ImageElement>("Bg", "Textures/main_bg");
  bg->SetAnchor({0.5f, 0.5f});
  bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
  bg->SetRaycastTarget(false);
  bg->SetParent(*canvas);
  auto shade = std::make_shared<ImageElement>("Shade");
  shade->SetAnchor({0, 0}, {1, 1});
  shade->SetEdgeInsets(0, 0, 0, 0);
  shade->SetColor({0, 0, 0, 0.6f});
  shade->SetRaycastTarget(false);
  shade->SetParent(*canvas);

  // The ring stands in the world, in front of the scene's canvas. A wider view than the other
  // scenes' keeps the side cards (7 units out, 24 away) on a phone's narrow screen.
  mainCamera->camera->fieldOfView = kFieldOfView;
  lotteryContainer = std::make_shared<RootElement>("Lotter Container");
  lotteryContainer->SetLocalPosition(engine::Vec3{0, 3, 16});
  lotteryContainer->SetParent(*root);
  animator = lotteryContainer->AddComponent<engine::Animator>();
  animator->LoadController("Animations/Lottery/Lottery");
  for (int32_t i = 0; i < 5; ++i) {
    std::optional<int32_t> amount;
    // The list may hold fewer than five amounts, so the index is checked before the read.
    if (i < static_cast<int32_t>(UserConfig::lotteryList.size())) amount = UserConfig::lotteryList[static_cast<size_t>(i)];
    auto card = std::make_shared<LotteryElement>(i, amount);
    card->SetParent(*lotteryContainer);
    lotterys.push_back(card);
  }
  mIndex = 4;
  UpdateCards();

  auto button = [&](const std::string& id, const std::string& sprite) {
    auto b = std::make_shared<ButtonElement>(id);
    b->SetSpriteName(sprite);
    // Both buttons take the same spot, which works because UpdateButtons shows one and hides the
    // other.
    b->SetAnchor({0.5f, 0.35f});
    b->SetParent(*canvas);
    return b;
  };
  startButton = button("Start", "Textures/LotteryScene/start");
  startButton->onClick().AddListener([this] { StartTap(); });
  freeButton = button("Free", "Textures/Buttons/button_ad_bg_small_free");
  freeButton->onClick().AddListener([this] { FreeTap(); });
  UpdateButtons();
}

void LotteryScene::OnStart() {
  MyScene::OnStart();
  currency->SetActive(true);
}

// Puts card (mIndex + i) % 5 into slot i. With mIndex 4, card 4 goes to the front slot 0, card 0
// to slot 1 and card 3 to slot 4.
void LotteryScene::UpdateCards() {
  for (int32_t i = 0; i < 5; ++i) {
    auto& card = lotterys[static_cast<size_t>((mIndex + i) % 5)];
    card->SetLocalPosition(lotteryPosition()[static_cast<size_t>(i)]);
    card->SetLocalEulerAngles(lotteryEulers()[static_cast<size_t>(i)]);
  }
}

void LotteryScene::UpdateButtons() {
  const int32_t total = UserConfig::lotteryTodayTotal;
  // Users with limited ads are not offered the video button. They keep the start button, which
  // turns grey and stops responding once today's total is above zero.
  if (User::only().limitAd) {
    freeButton->SetActive(false);
    startButton->SetActive(true);
    bool open = total <= 0;
    startButton->SetInteractable(open);
    const float grey = 0.50980395f;
    startButton->SetColor(open ? engine::Color(1, 1, 1, 1) : engine::Color(grey, grey, grey, 0.7058824f));
    return;
  }
  startButton->SetActive(total <= 0);
  freeButton->SetActive(total > 0);
  if (lotteryMax < total) freeButton->SetInteractable(false);
}

void LotteryScene::SetButtonsEnabled(bool enabled) {
  startButton->SetEnabled(enabled);
  freeButton->SetEnabled(enabled);
}

void LotteryScene::StartTap() {
  if (mLockButtons) return;
  engine::Log::Info("Start button tap");
  // Set before the request goes out, so a second tap cannot start another draw while the first is
  // pending.
  mLockButtons = true;
  LotteryWithAd(false, "", [this](bool) {
    mLockButtons = false;
    SetButtonsEnabled(false);
  });
}

void LotteryScene::FreeTap() {
  if (mLockButtons) return;
  engine::Log::Info("Free button tap");
  mLockButtons = true;
  // The lock is held through the video as well as the request. The first callback just lifts it;
  // the second hands its message on to the draw, whose own callback lifts it later.
  ShowRewardVideo(Weak<LotteryScene>(this), [this] { mLockButtons = false; }, [this](const std::string& msg) {
    LotteryWithAd(true, msg, [this](bool) {
      mLockButtons = false;
      SetButtonsEnabled(false);
    });
  });
}

void LotteryScene::LotteryWithAd(bool isAd, const std::string& msg, std::function<void(bool)> callback) {
  animator->Play("Start", 0);
  Weak<LotteryScene> alive(this);
  Client::only(GetMyBehaviour()).Lottery(isAd, msg, [this, alive, callback](bool success, int32_t amount) {
    // The reply can come after the scene is gone. Leaving here also skips the callback, which
    // captured the scene's raw pointer.
    if (!alive) return;
    if (success) {
      UpdateButtons();
      const auto& list = UserConfig::lotteryList;
      // States are numbered from 1, so an amount found at position 2 of the list plays "Stop3". If
      // an amount occurs twice, the first card showing it is taken.
      size_t k = static_cast<size_t>(std::find(list.begin(), list.end(), amount) - list.begin()) + 1;
      StartTask(StopLater("Stop" + std::to_string(k)));
    } else {
      animator->Play("Exit", 0);
    }
    if (callback) callback(success);
  });
}

// The name is taken by value so that it lives in the coroutine's own frame; a reference to the
// caller's temporary would dangle after the wait.
engine::Task LotteryScene::StopLater(std::string stateName) {
  co_await engine::WaitSeconds{kStopDelaySeconds};
  PlayStopAnimation(stateName);
}

void LotteryScene::PlayStopAnimation(const std::string& stateName) { animator->Play(stateName, 0); }

void LotteryScene::OnUpdate() {
  if (!animator) return;
  engine::AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
  // As the ring always has: the state's normalised time against its length in seconds.
  if (info.loop || !(info.normalizedTime > info.length)) return;
  for (int i = 1; i <= 5; ++i) {
    if (!info.IsName("Stop" + std::to_string(i))) continue;
    CurrencyBehaviour::UpdateCurrency();
    // Leaving the "Stop" state makes this branch run once per draw; otherwise the currency would
    // be refreshed on every later frame.
    animator->Play("Base" + std::to_string(i), 0);
    SetButtonsEnabled(true);
    return;
  }
}

void LotteryScene::BackTap() {
  MyScene::BackTap();
  // The hook is static and may be unset, and calling an empty std::function throws.
  if (onBackToMain) onBackToMain();
  ChangeScene("MainScene");
}

}  // namespace app
