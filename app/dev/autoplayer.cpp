#include "app/dev/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/dev/splash_scene.h"
#include "app/frame/menu/main_scene.h"
#include "app/frame/menu/preload_scene.h"
#include "app/frame/root_scene.h"
#include "app/frame/window_element.h"
#include "app/game/game_scene.h"
#include "app/game/rotation_config.h"
#include "app/game/target.h"
#include "app/host/bridge.h"
#include "app/net/player.h"
#include "app/platform/engine.h"
#include "app/ui/button_element.h"

namespace app::dev {
namespace {

// A thrown knife touches a stuck one whose handle is closer than ~13 degrees to the bottom
// of the target (where thrown knives land); keep a little more than that.
constexpr float kSafeDegrees = 18;
// Physics steps from the tap to the knife's arrival at the rim (7.6 units at 50 a second,
// plus the frame in which the tap is read).
constexpr int kFlightSteps = 10;

// Frames to wait after a tap before the next, so that a tap's result is seen first.
constexpr int kTapGapFrames = 12;

struct State {
  int32_t untilLevel = 0;
  bool doubleReward = false;
  int wait = 0;
  int windowFrames = 0;  // frames the front window has been up
  bool done = false;
  bool fromMenu = false;   // the game was opened with the menu's Play
  bool reached = false;    // the level is set up; back to the menu, then stop
};

// A player reads a window before tapping it (and a screenshot of it can be taken meanwhile).
constexpr int kWindowReadFrames = 45;

State& S() {
  static State s;
  return s;
}

// The screen centre of an element's rectangle, or false when it is not on a canvas.
bool ScreenCentre(engine::Node& node, engine::Vec2& px) {
  engine::Mat4 m;
  if (!engine::ScreenSpace::NodeToScreen(node, m)) return false;
  engine::PixelRect r = engine::ScreenSpace::RectOnScreen(m, node.rectTransform().rect());
  if (r.empty()) return false;
  px = {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
  return true;
}

engine::Node* FindActive(engine::Node& node, const std::string& name) {
  if (!node.activeInHierarchy()) return nullptr;
  if (node.name() == name) return &node;
  for (auto& c : node.children())
    if (auto* f = FindActive(*c, name)) return f;
  return nullptr;
}

bool TapButton(WindowElement& window, const std::string& name) {
  engine::Node* button = FindActive(*window.gameObject, name);
  engine::Vec2 px;
  if (!button || !ScreenCentre(*button, px)) return false;
  engine::Log::Info("Autoplay taps " + name);
  engine::Input::Tap(px, 9);
  return true;
}

// How far the target may turn during a flight, as [least, most] degrees: the running plan
// is followed step by step; once it would end, the next one may turn either way.
void TurnRange(float& least, float& most) {
  const RotationConfig& plan = RotationConfig::only();
  float s = plan.planSpeed * (plan.clockwise ? 1.0f : -1.0f);
  float forward = plan.currentRotate, back = plan.currentBounceRotate;
  int extra = plan.currentTimes;
  float bounce = plan.planIndex == 1 ? 20.0f : 60.0f;
  float forwardAll = plan.planIndex == 1 || plan.planIndex == 2 ? 120.0f : plan.planIndex == 3 ? 45.0f : 540.0f;
  int stops = plan.planIndex == 3 ? 30 : 60;
  float angle = 0;
  least = most = 0;
  bool known = plan.hasPlan;
  for (int i = 0; i < kFlightSteps; ++i) {
    if (!known) {
      // A plan drawn anew: any direction, at most the fastest speed of these levels.
      float span = (kFlightSteps - i) * std::max(plan.planSpeed, 4.2f);
      least = std::min(least, angle - span);
      most = std::max(most, angle + span);
      return;
    }
    float step = s;
    if (plan.planIndex == 1 || plan.planIndex == 2) {
      if (forward < forwardAll) {
        forward += plan.planSpeed;
      } else if (back < bounce) {
        back += plan.planSpeed;
        step = -s;
      } else {
        known = false;
      }
    } else if (plan.planIndex == 3 || plan.planIndex == 4) {
      if (forward < forwardAll) {
        forward += plan.planSpeed;
      } else if (extra < stops) {
        ++extra;
      } else {
        known = false;
      }
    }
    angle += step;
    least = std::min(least, angle);
    most = std::max(most, angle);
  }
}

// No stuck knife passes near the landing point between now and the knife's arrival.
bool PathIsClear(GameScene& game) {
  float least = 0, most = 0;
  TurnRange(least, most);
  engine::Vec3 centre = game.target->transform().WorldPosition();
  for (auto& knife : game.targetScript->attachWeapons) {
    if (!knife || knife->destroyed()) continue;
    engine::Vec3 p = knife->WorldPosition();
    float angle = std::atan2(p.y - centre.y, p.x - centre.x) * 180.0f / 3.14159265f;
    float now = std::remainder(angle + 90.0f, 360.0f);  // 0 at the bottom
    float lo = now + least - kSafeDegrees, hi = now + most + kSafeDegrees;
    for (float k : {-360.0f, 0.0f, 360.0f})
      if (lo <= k && k <= hi) return false;
  }
  return true;
}

bool TapElement(RootElement& element, const std::string& what) {
  engine::Vec2 px;
  if (!element.active() || !ScreenCentre(*element.gameObject, px)) return false;
  engine::Log::Info("Autoplay taps " + what);
  engine::Input::Tap(px, 9);
  return true;
}

void Stop() {
  S().done = true;
  engine::FrameLoop::Current().RequestQuit();
}

// Start-up: signs in with the first button when no stored sign-in does it.
void SignIn(PreloadScene& preload) {
  if (!preload.mLockButtons && TapElement(*preload.googleBtn, "Google")) S().wait = 60;
}

// The menu: closes what opened on entry, then plays; back from the game, the run ends.
void Menu(MainScene& menu) {
  State& s = S();
  if (auto window = menu.container->FrontWindow()) {
    // Closed where it can be (the invitation window's OK enters a code); the check-in has no close: collect.
    for (const char* close : {"Close", "Cancel Button", "OK", "Collect"})
      if (TapButton(*window, close)) {
        s.wait = 40;
        return;
      }
    return;
  }
  if (s.reached) {
    engine::Log::Info("Autoplay is back in the menu");
    Stop();
    return;
  }
  if (PlaysFromTheMenu()) {
    s.fromMenu = true;
    return;
  }
  if (!menu.entered) return;
  if (TapElement(*menu.playBtn, "Play")) {
    s.fromMenu = true;
    s.wait = 30;
  }
}

void Play() {
  State& s = S();
  if (s.done) return;
  if (s.wait > 0) {
    --s.wait;
    return;
  }
  RootScene* script = RootScene::GetCurrentSceneScript();
  if (auto* preload = dynamic_cast<PreloadScene*>(script)) return SignIn(*preload);
  if (auto* menu = dynamic_cast<MainScene*>(script); menu && menu->container) return Menu(*menu);
  auto* game = dynamic_cast<GameScene*>(script);
  if (!game || !game->container) return;
  if (auto window = game->container->FrontWindow()) {
    if (++s.windowFrames < kWindowReadFrames) return;
    if (window->name() == "WinWindow") {
      if (engine::Node* row = FindActive(*window->gameObject, "Currency Layout"))
        if (engine::Node* count = FindActive(*row, "Count"))
          if (auto* text = count->GetComponent<engine::Text>())
            engine::Log::Info("Autoplay sees the reward " + text->text());
      if (TapButton(*window, s.doubleReward ? "Double Button" : "Get Button")) s.wait = 60;
    }
    if (window->name() == "GameoverWindow" && TapButton(*window, "Continue Button")) s.wait = 60;
    return;
  }
  s.windowFrames = 0;
  if (!game->WeaponWaiting() || game->weaponMoveTrigger || !game->target->active()) return;
  if (Player::only().level >= s.untilLevel) {
    if (!s.reached) engine::Log::Info("Autoplay reached level " + std::to_string(Player::only().level));
    s.reached = true;
    if (!s.fromMenu) return Stop();
    // The game has no back button on screen: the device's (Escape) leaves it.
    engine::Log::Info("Autoplay presses the back button");
    engine::InputEvent escape{engine::InputEvent::Kind::KeyDown};
    escape.key = engine::Key::Escape;
    engine::Input::Push(escape);  // as a key, so that a recording keeps it
    s.wait = 30;
    return;
  }
  if (!game->weaponTrigger->button->IsInteractable() || !PathIsClear(*game)) return;
  engine::Vec2 px;
  if (!ScreenCentre(*game->weaponTrigger->gameObject, px)) return;
  engine::Input::Tap(px, 9);
  s.wait = kTapGapFrames;
}

}  // namespace

bool Autoplayer::Installed() { return S().untilLevel > 0; }

void Autoplayer::Install(int32_t untilLevel, bool doubleReward) {
  static bool installed = false;
  S().untilLevel = untilLevel;
  S().doubleReward = doubleReward;
  if (installed) return;
  installed = true;
  // Decided after the frame's layout, so the taps land where the buttons are drawn; the
  // events are read at the start of the next frame.
  engine::FrameLoop::Current().AddHandler(engine::FrameLoop::Phase::EndOfFrame, Play);
}

}  // namespace app::dev
