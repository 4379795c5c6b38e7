// Pointer and key routing through real frames: events are queued as the window would queue
// them and delivered in the next frame's input phase. The screen is 375 x 812 pixels, one
// pixel per three canvas units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/mask.h"
#include "tests/engine/render/scene_fixture.h"

using namespace engine;

namespace {

using Strings = std::vector<std::string>;

// A tiny button: records what reaches it.
struct Recorder : Component, PointerDownHandler, PointerUpHandler, PointerClickHandler {
  Recorder(Strings* log, std::string tag) : log(log), tag(std::move(tag)) {}
  void OnPointerDown(PointerEventData&) override { log->push_back(tag + " down"); }
  void OnPointerUp(PointerEventData&) override { log->push_back(tag + " up"); }
  void OnPointerClick(PointerEventData& d) override {
    log->push_back(tag + " click");
    lastClick = d;
  }
  Strings* log;
  std::string tag;
  PointerEventData lastClick;
};

struct Dragger : Component, BeginDragHandler, DragHandler, EndDragHandler {
  explicit Dragger(Strings* log) : log(log) {}
  void OnBeginDrag(PointerEventData&) override { log->push_back("begin drag"); }
  void OnDrag(PointerEventData& d) override {
    log->push_back("drag");
    moved = moved + d.delta;
  }
  void OnEndDrag(PointerEventData&) override { log->push_back("end drag"); }
  Strings* log;
  Vec2 moved;
};

struct Field : Component, SelectHandler, TextInputHandler {
  explicit Field(Strings* log) : log(log) {}
  void OnSelect() override { log->push_back("select"); }
  void OnDeselect() override { log->push_back("deselect"); }
  void OnTextInput(const std::string& s) override { log->push_back("text " + s); }
  void OnKey(Key k) override { log->push_back("key " + std::to_string(static_cast<int>(k))); }
  Strings* log;
};

class EventSystemTest : public enginetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Screen::SetSize({375, 812});
    auto es = Node::Create("Event System");
    events = es->AddComponent<EventSystem>();
  }
  void TearDown() override {
    Input::SetBackButtonHandler(nullptr);
    Engine::Reset();  // components write to `log`
    SceneTest::TearDown();
  }
  // A 300 x 300 button at the centre of the canvas (pixels 137.5..237.5 x 356..456).
  Recorder* Button(Node* parent, const std::string& name, Vec2 position = {0, 0}) {
    auto* g = Panel(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {300, 300}, {1, 1, 1, 1});
    return g->node().AddComponent<Recorder>(&log, name);
  }
  void Frame() { loop().RunHeadlessFrames(1); }
  static constexpr Vec2 kCentre{187, 406};
  EventSystem* events = nullptr;
  Strings log;
};

// A full-screen image over the button: with hit testing off the tap passes through.
TEST_F(EventSystemTest, TapReachesTheButtonUnderAnImageOnlyWhenItsHitTestingIsOff) {
  struct Case {
    bool raycastTarget;
    Strings expected;
  };
  for (const Case& c : {Case{false, {"Play down", "Play up", "Play click"}}, Case{true, {}}}) {
    SCOPED_TRACE(c.raycastTarget ? "hit testing on" : "hit testing off");
    log.clear();
    auto* play = Button(canvasNode, "Play");
    auto* cover = Panel(canvasNode, "Cover", {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1, 1, 0});
    cover->node().rectTransform().SetAnchorMax({1, 1});
    cover->SetRaycastTarget(c.raycastTarget);
    Frame();
    Input::Tap(kCentre);
    Frame();
    EXPECT_EQ(log, c.expected);
    if (c.raycastTarget) {
      EXPECT_EQ(EventSystem::Raycast(kCentre), cover);
    }
    play->node().DestroyNow();
    cover->node().DestroyNow();
  }
}

TEST_F(EventSystemTest, ClickNeedsTheReleaseOnThePressedButton) {
  Button(canvasNode, "A", {-300, 0});  // pixels 37.5..137.5
  Button(canvasNode, "B", {300, 0});   // pixels 237.5..337.5
  Frame();
  Input::PointerDown({80, 406});
  Input::PointerUp({290, 406});
  Frame();
  EXPECT_EQ(log, (Strings{"A down", "A up"}));
  log.clear();
  Input::Tap({290, 406});
  Frame();
  EXPECT_EQ(log, (Strings{"B down", "B up", "B click"}));
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAbove) {
  auto* button = Button(canvasNode, "Button");
  // A label on the button is what the pointer hits; the button above it handles the tap.
  auto* label = Panel(&button->node(), "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 150}, {1, 1, 1, 1});
  Frame();
  EXPECT_EQ(EventSystem::Raycast(kCentre), label);
  Input::Tap(kCentre);
  Frame();
  EXPECT_EQ(log, (Strings{"Button down", "Button up", "Button click"}));
  EXPECT_EQ(button->lastClick.hitGraphic, label);
  EXPECT_EQ(button->lastClick.pressTarget, &button->node());
}

TEST_F(EventSystemTest, OverlayCanvasTakesTapsBeforeTheSceneCanvas) {
  Button(canvasNode, "Scene");
  auto* windows = MakeCanvas("Windows", RenderMode::ScreenSpaceOverlay, 0);
  auto* toasts = MakeCanvas("Toasts", RenderMode::ScreenSpaceOverlay, 1);
  Button(windows, "Window");
  Frame();
  Input::Tap(kCentre);
  Frame();
  EXPECT_EQ(log, (Strings{"Window down", "Window up", "Window click"}));
  // A toast without hit testing does not stop the tap.
  Panel(toasts, "Toast", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600}, {1, 1, 1, 1})->SetRaycastTarget(false);
  log.clear();
  Input::Tap(kCentre);
  Frame();
  EXPECT_EQ(log, (Strings{"Window down", "Window up", "Window click"}));
}

TEST_F(EventSystemTest, MaskedOutPartsAndInactiveNodesTakeNoTaps) {
  auto* viewport = Place(canvasNode, "Viewport", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
  viewport->AddComponent<RectMask2D>();
  // A row scrolled half out of the viewport: its right half (pixels 237.5..287.5) is hidden.
  auto* row = Button(viewport, "Row", {150, 0});
  auto* hidden = Button(canvasNode, "Hidden", {0, 600});
  hidden->node().SetActive(false);
  Frame();
  Input::Tap({200, 406});
  Input::Tap({260, 406});
  Input::Tap({187, 206});
  Frame();
  EXPECT_EQ(log, (Strings{"Row down", "Row up", "Row click"}));
  EXPECT_EQ(EventSystem::Raycast({260, 406}), nullptr);
  (void)row;
}

TEST_F(EventSystemTest, DragInsideAListCancelsThePressOfTheButtonUnderIt) {
  auto* list = Place(canvasNode, "List", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 900});
  auto* dragger = list->AddComponent<Dragger>(&log);
  Button(list, "Row");
  Frame();
  Input::PointerDown(kCentre);
  Input::PointerMove(kCentre + Vec2{0, 4});  // below the drag threshold
  Frame();
  Input::PointerMove(kCentre + Vec2{0, 20});  // several moves in one frame count as one
  Input::PointerMove(kCentre + Vec2{0, 30});
  Frame();
  Input::PointerMove(kCentre + Vec2{0, 50});
  Frame();
  Input::PointerUp(kCentre + Vec2{0, 50});
  Frame();
  EXPECT_EQ(log, (Strings{"Row down", "begin drag", "Row up", "drag", "drag", "end drag"}));
  EXPECT_EQ(dragger->moved, (Vec2{0, 46}));  // the moves counted from the start of the drag
}

TEST_F(EventSystemTest, TypedTextReachesTheSelectedInputUntilSomethingElseIsPressed) {
  auto* field = Panel(canvasNode, "Field", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}, {1, 1, 1, 1});
  field->node().AddComponent<Field>(&log);
  Button(canvasNode, "Other", {0, 600});
  Frame();
  Input::Push({InputEvent::Kind::Text, 0, {}, 0, "lost"});  // nothing selected yet
  Input::Tap(kCentre);
  Input::Push({InputEvent::Kind::Text, 0, {}, 0, "hé"});
  InputEvent back{InputEvent::Kind::KeyDown};
  back.key = Key::Backspace;
  Input::Push(back);
  Input::Push({InputEvent::Kind::Paste, 0, {}, 0, "code"});
  Input::Tap({187, 206});  // the other button
  Input::Push({InputEvent::Kind::Text, 0, {}, 0, "after"});
  Frame();
  EXPECT_EQ(log, (Strings{"select", "text hé", "key 1", "text code", "deselect", "Other down", "Other up",
                          "Other click"}));
  EXPECT_EQ(events->selected(), nullptr);
}

TEST_F(EventSystemTest, EscapeIsTheBackButtonOnEveryScreen) {
  int presses = 0;
  Input::SetBackButtonHandler([&] { ++presses; });
  InputEvent esc{InputEvent::Kind::KeyDown};
  esc.key = Key::Escape;
  Input::Push(esc);
  Frame();
  EXPECT_EQ(presses, 1);
  // Also without any event system.
  events->node().DestroyNow();
  Input::Push(esc);
  Input::Push(esc);
  Frame();
  EXPECT_EQ(presses, 3);
  Frame();
  EXPECT_EQ(presses, 3);  // each press once
}

TEST_F(EventSystemTest, ScreenPointsMapToTheNodeRectangleAndBack) {
  auto* n = Place(canvasNode, "Turned", {0, 1}, {0, 1}, {60, -60}, {300, 150});
  Frame();
  // The upper-left corner of the node is (0, 0) in its frame; 3 units a pixel.
  Vec2 p = EventSystem::ScreenToLocal(*n, {20, 20});
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.y, 0, 1e-3);
  n->SetLocalEulerAngles({0, 0, 90});
  p = EventSystem::ScreenToLocal(*n, {20 - 10, 20});  // 30 units left of the turned pivot
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.y, 30, 1e-3);
}

}  // namespace
