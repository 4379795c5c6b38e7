#include "app/dev/autoplayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/frame/root_scene.h"
#include "app/frame/window_element.h"
#include "app/game/game_scene.h"
#include "app/game/player.h"
#include "app/game/rotation_config.h"
#include "app/game/target.h"
#include "app/platform/engine.h"
#include "app/ui/button_element.h"

namespace app::dev {
namespace {

// A thrown knife touches a stuck one whose handle is closer than ~13 degrees to the bottom
// of the target (where thrown knives land); keep clear of that, now and on arrival.
constexpr float kSafeDegrees = 20;
// From the tap to the knife's arrival at the rim, in seconds (7.6 units at 50 a second,
// plus the frame in which the tap is read).
constexpr float kFlightSeconds = 0.19f;
constexpr float kStepsPerSecond = 50;
// Frames to wait after a tap before the next, so that a tap's result is seen first.
constexpr int kTapGapFrames = 12;

struct State {
  int32_t untilLevel = 0;
  int wait = 0;
  bool done = false;
};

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

// No stuck knife passes near the landing point between now and the knife's arrival, at
// the target's present speed.
bool PathIsClear(GameScene& game) {
  // The running plan's step; plans that bounce back may turn either way during a flight.
  const RotationConfig& plan = RotationConfig::only();
  float step = plan.planSpeed * (plan.clockwise ? 1.0f : -1.0f);
  float turn = step * kStepsPerSecond * kFlightSeconds;
  bool bothWays = !plan.hasPlan || plan.planIndex == 1 || plan.planIndex == 2;
  engine::Vec3 centre = game.target->transform().WorldPosition();
  for (auto& knife : game.targetScript->attachWeapons) {
    if (!knife || knife->destroyed()) continue;
    engine::Vec3 p = knife->WorldPosition();
    float angle = std::atan2(p.y - centre.y, p.x - centre.x) * 180.0f / 3.14159265f;
    float now = std::remainder(angle + 90.0f, 360.0f);  // 0 at the bottom
    float lo = std::min(now, now + turn), hi = std::max(now, now + turn);
    if (bothWays) lo = now - std::fabs(turn), hi = now + std::fabs(turn);
    lo -= kSafeDegrees;
    hi += kSafeDegrees;
    for (float k : {-360.0f, 0.0f, 360.0f})
      if (lo <= k && k <= hi) return false;
  }
  return true;
}

void Play() {
  State& s = S();
  if (s.done) return;
  auto* game = dynamic_cast<GameScene*>(RootScene::GetCurrentSceneScript());
  if (!game || !game->container) return;
  if (s.wait > 0) {
    --s.wait;
    return;
  }
  if (auto window = game->container->FrontWindow()) {
    if (window->name() == "WinWindow" && TapButton(*window, "Get Button")) s.wait = 60;
    if (window->name() == "GameoverWindow" && TapButton(*window, "Continue Button")) s.wait = 60;
    return;
  }
  if (!game->WeaponWaiting() || game->weaponMoveTrigger || !game->target->active()) return;
  if (Player::only().level >= s.untilLevel) {
    engine::Log::Info("Autoplay reached level " + std::to_string(Player::only().level));
    s.done = true;
    engine::FrameLoop::Current().RequestQuit();
    return;
  }
  if (!game->weaponTrigger->button->IsInteractable() || !PathIsClear(*game)) return;
  engine::Vec2 px;
  if (!ScreenCentre(*game->weaponTrigger->gameObject, px)) return;
  engine::Input::Tap(px, 9);
  s.wait = kTapGapFrames;
}

}  // namespace

void Autoplayer::Install(int32_t untilLevel) {
  static bool installed = false;
  S().untilLevel = untilLevel;
  if (installed) return;
  installed = true;
  // Decided after the frame's layout, so the taps land where the buttons are drawn; the
  // events are read at the start of the next frame.
  engine::FrameLoop::Current().AddHandler(engine::FrameLoop::Phase::EndOfFrame, Play);
}

}  // namespace app::dev
