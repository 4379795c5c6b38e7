#pragma once
// An overlay canvas on a 1125 x 2436 screen (one pixel per canvas unit) with a live event
// system, and helpers to place rectangles and drive the pointer through real frames.
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "tests/engine/core/engine_fixture.h"

namespace enginetest {

class WidgetTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize({1125, 2436});
    auto es = engine::Node::Create("Event System");
    events = es->AddComponent<engine::EventSystem>();
    canvasNode = engine::Node::Create("Canvas");
    auto* c = canvasNode->AddComponent<engine::Canvas>();
    c->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    auto* s = canvasNode->AddComponent<engine::CanvasScaler>();
    s->scaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s->referenceResolution = {1125, 2436};
    s->referencePixelsPerUnit = 3;
    canvasNode->rectTransform().SetSizeDelta({1125, 2436});
  }
  void TearDown() override {
    engine::Engine::Reset();
    EngineTest::TearDown();
  }

  // A node with a rectangle centred at `position` (from the canvas centre) under `parent`.
  engine::Node* Place(engine::Node* parent, const std::string& name, engine::Vec2 position, engine::Vec2 size) {
    auto n = engine::Node::Create(name);
    n->rectTransform().SetSizeDelta(size);
    n->rectTransform().SetAnchoredPosition(position);
    n->SetParent(parent ? parent : canvasNode.get());
    return n.get();
  }
  // Fills the parent (anchors 0..1, no insets).
  engine::Node* Fill(engine::Node* parent, const std::string& name) {
    auto n = engine::Node::Create(name);
    auto& rt = n->rectTransform();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({1, 1});
    rt.SetSizeDelta({0, 0});
    n->SetParent(parent);
    return n.get();
  }

  // Canvas point (from the centre, y up) -> screen pixel (y down).
  static engine::Vec2 Px(engine::Vec2 canvas) { return {562.5f + canvas.x, 1218 - canvas.y}; }
  void Frame(int n = 1) { loop().RunHeadlessFrames(n); }
  void Down(engine::Vec2 c) { engine::Input::PointerDown(Px(c), 1); Frame(); }
  void Move(engine::Vec2 c) { engine::Input::PointerMove(Px(c), 1); Frame(); }
  void Up(engine::Vec2 c) { engine::Input::PointerUp(Px(c), 1); Frame(); }
  void Tap(engine::Vec2 c) { Down(c); Up(c); }
  // A finger drag in `steps` frames, lifted at the end.
  void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 10, bool lift = true) {
    Down(from);
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / steps));
    if (lift) Up(to);
  }

  engine::EventSystem* events = nullptr;
  engine::NodePtr canvasNode;
};

}  // namespace enginetest
