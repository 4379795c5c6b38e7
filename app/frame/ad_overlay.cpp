/*
 * Polls the host once a frame for a pending ad and mirrors it as a full-screen canvas with a
 * countdown. Poll builds the canvas for a new request, counts it down, and takes it away when the
 * request ends or another replaces it. Both the countdown reaching zero and CloseEarly first clear
 * the shown ad and then report its id through Bridge::FinishAd, with true or false. All of this
 * rests on one shared State, which Install ties to a frame loop and Uninstall frees again.
 */
#include "app/frame/ad_overlay.h"

#include "app/frame/root_scene.h"
#include "app/ui/image_element.h"

namespace app {
namespace {

struct Shown {
  Bridge::AdRequest request;
  double remaining = 0;
  std::shared_ptr<CanvasElement> canvas;
  std::shared_ptr<TextElement> kind, countdown;
  std::shared_ptr<ButtonElement> close;
};

// A null loop means not installed; an empty shown means no ad is on the screen.
struct State {
  engine::FrameLoop* loop = nullptr;
  int handler = 0;
  std::optional<Shown> shown;
};
State& S() {
  static State s;
  return s;
}

void Remove() {
  State& s = S();
  if (!s.shown) return;
  // This copy keeps the canvas reachable after the reset, which makes Showing() false at once
  // although the node lives until the frame ends.
  auto canvas = s.shown->canvas;
  s.shown.reset();
  // At the end of the frame: the close button's own tap may be what removes it.
  if (canvas && canvas->gameObject && !canvas->gameObject->destroyed()) {
    canvas->SetActive(false);
    canvas->gameObject->DestroyAtFrameEnd();
  }
}

// The row height follows the font at 1.6 times its size, so size 96 gives a row 153.6 high.
std::shared_ptr<TextElement> Line(const std::string& id, float y, int fontSize, engine::Color color, RootElement& parent) {
  auto t = std::make_shared<TextElement>(id);
  t->SetAnchor({0.5f, 0.5f});
  t->SetSize({1000, fontSize * 1.6f});
  t->SetLocalPosition(engine::Vec2{0, y});
  t->SetAlignment(engine::TextAnchor::MiddleCenter);
  t->SetFontSize(fontSize);
  t->SetFontStyle(engine::FontStyle::Bold);
  t->SetColor(color);
  t->SetParent(parent);
  return t;
}

void Build(const Bridge::AdRequest& request) {
  Shown shown;
  shown.request = request;
  shown.remaining = request.seconds;

  shown.canvas = std::make_shared<CanvasElement>("Ad Overlay");
  shown.canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  shown.canvas->SetOrder(AdOverlay::kOrder);
  shown.canvas->KeepAliveWithNode();
  // Under the global node, so a scene change during the ad keeps it.
  if (RootScene::HasGlobalObject()) shown.canvas->gameObject->SetParent(RootScene::globalObject.get());

  // Takes every tap, so nothing under the ad reacts.
  auto backdrop = std::make_shared<ImageElement>("Backdrop");
  backdrop->SetAnchor({0, 0}, {1, 1});
  backdrop->SetEdgeInsets(0, 0, 0, 0);
  backdrop->SetColor(engine::Color::FromRgb255(12, 18, 28));
  backdrop->SetParent(*shown.canvas);

  shown.kind = Line("Kind", 220, 96, {1, 1, 1, 1}, *shown.canvas);
  shown.kind->SetText(AdOverlay::KindName(request.mode));
  auto unit = Line("Unit", 100, 48, engine::Color::FromRgb255(161, 195, 234), *shown.canvas);
  unit->SetText(request.adUnit.empty() ? "Test ad" : "Test ad: " + request.adUnit);
  shown.countdown = Line("Countdown", -80, 72, engine::Color::FromRgb255(248, 215, 85), *shown.canvas);
  shown.countdown->SetText(AdOverlay::CountdownLine(request.mode, shown.remaining));
  if (request.mode == Bridge::AdMode::RewardVideo) {
    auto hint = Line("Hint", -200, 44, engine::Color::FromRgb255(161, 195, 234), *shown.canvas);
    hint->SetText("Closing it now gives no reward");
  }

  shown.close = std::make_shared<ButtonElement>("Close");
  shown.close->SetAnchor({1, 1});
  shown.close->SetPivot({1, 1});
  shown.close->SetSpriteName("Textures/window_close");
  shown.close->SetLocalPosition(engine::Vec2{-60, -120});
  shown.close->onClick().AddListener([] { AdOverlay::CloseEarly(); });
  shown.close->SetParent(*shown.canvas);

  // Stored only once every element exists, so the accessors never see a half-built ad.
  S().shown = std::move(shown);
  engine::Log::Info("Ad shown: " + AdOverlay::KindName(request.mode));
}

void Poll() {
  State& s = S();
  std::optional<Bridge::AdRequest> pending = Bridge::PendingAd();
  // Ids are compared because a new request can follow the old one between two polls; the old
  // canvas then goes and the new one is built in this same call.
  if (s.shown && (!pending || pending->id != s.shown->request.id)) Remove();  // ended or replaced
  if (!pending) return;
  if (!s.shown) {
    Build(*pending);
    // The countdown starts with the next poll, so the frame that builds the ad takes no time off
    // it.
    return;
  }
  s.shown->remaining -= s.loop ? s.loop->deltaTime() : engine::FrameLoop::kHeadlessFrameTime;
  if (s.shown->remaining <= 0) {
    // Copied first, because Remove() empties the record that holds it.
    int32_t id = s.shown->request.id;
    Remove();
    Bridge::FinishAd(id, true);
    engine::Log::Info("Ad watched to the end");
    return;
  }
  s.shown->countdown->SetText(AdOverlay::CountdownLine(s.shown->request.mode, s.shown->remaining));
}

}  // namespace

void AdOverlay::Install(engine::FrameLoop& loop) {
  State& s = S();
  // Moving to another loop removes the old handler first, and drops any ad on show.
  if (s.loop && s.loop != &loop) Uninstall();
  // A repeated call on the same loop stops here, so Poll is not added twice and the countdown
  // keeps its speed.
  if (s.loop == &loop) return;
  s.loop = &loop;
  s.handler = loop.AddHandler(engine::FrameLoop::Phase::Poll, &Poll);
  Bridge::SetAdPresenter(true);
}

void AdOverlay::Uninstall() {
  State& s = S();
  if (s.loop) s.loop->RemoveHandler(s.handler);
  s.loop = nullptr;
  s.handler = 0;
  s.shown.reset();  // its node goes with its scene
  Bridge::SetAdPresenter(false);
}

bool AdOverlay::Showing() { return S().shown.has_value(); }

// Does nothing without a shown ad, so a second tap in the same frame reports nothing more.
void AdOverlay::CloseEarly() {
  State& s = S();
  if (!s.shown) return;
  int32_t id = s.shown->request.id;
  Remove();
  Bridge::FinishAd(id, false);
  engine::Log::Info("Ad closed early");
}

std::shared_ptr<CanvasElement> AdOverlay::Canvas() { return S().shown ? S().shown->canvas : nullptr; }
std::shared_ptr<TextElement> AdOverlay::KindText() { return S().shown ? S().shown->kind : nullptr; }
std::shared_ptr<TextElement> AdOverlay::CountdownText() { return S().shown ? S().shown->countdown : nullptr; }
std::shared_ptr<ButtonElement> AdOverlay::CloseButton() { return S().shown ? S().shown->close : nullptr; }

std::string AdOverlay::KindName(Bridge::AdMode mode) {
  switch (mode) {
    case Bridge::AdMode::RewardVideo: return "Rewarded video";
    case Bridge::AdMode::InterstitialVideo: return "Video ad";
    case Bridge::AdMode::Offerwall: return "Offer wall";
    case Bridge::AdMode::Banner: return "Banner";
  }
  // Reached only by a value outside the cases above.
  return "Ad";
}

std::string AdOverlay::CountdownLine(Bridge::AdMode mode, double remaining) {
  // Rounds up, so 4.2 seconds left reads 5 and the line shows 0 only when no time is left; a
  // negative remainder counts as 0.
  int seconds = static_cast<int>(std::ceil(std::max(0.0, remaining)));
  return (mode == Bridge::AdMode::RewardVideo ? "Reward in " : "Ends in ") + std::to_string(seconds) + " s";
}

}  // namespace app
