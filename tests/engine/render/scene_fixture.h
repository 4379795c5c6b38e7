#pragma once
// A scene set up as the app's scenes are: a camera at z -10 and a canvas drawn through it,
// scaled to the 1125-unit reference width, plus helpers to place rectangles on it.
#include <memory>

#include "engine/core/node.h"
#include "engine/media/texture.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "tests/engine/core/engine_fixture.h"

namespace enginetest {

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    cameraNode = engine::Node::Create("Camera");
    cameraNode->SetLocalPosition({0, 0, -10});
    camera = cameraNode->AddComponent<engine::Camera>();
    canvasNode = MakeCanvas("Canvas", engine::RenderMode::ScreenSpaceCamera, 0);
  }

  engine::Node* MakeCanvas(const std::string& name, engine::RenderMode mode, int order) {
    auto n = engine::Node::Create(name);
    auto* c = n->AddComponent<engine::Canvas>();
    c->SetRenderMode(mode);
    c->SetSortingOrder(order);
    if (mode == engine::RenderMode::ScreenSpaceCamera) c->SetWorldCamera(camera);
    auto* s = n->AddComponent<engine::CanvasScaler>();
    s->scaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s->referenceResolution = {1125, 2436};
    s->referencePixelsPerUnit = 3;
    return n.get();
  }

  // A node with a rectangle under `parent`, built the app's way: rectangle first, then parent.
  engine::Node* Place(engine::Node* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pivot,
                      engine::Vec2 position, engine::Vec2 size) {
    auto n = engine::Node::Create(name);
    auto& rt = n->rectTransform();
    rt.SetAnchorMin(anchor);
    rt.SetAnchorMax(anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    n->SetLocalPosition({position.x, position.y, 0});
    n->SetParent(parent);
    return n.get();
  }

  // A plain coloured rectangle (the base graphic fills its rectangle in its colour).
  engine::Graphic* Panel(engine::Node* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pivot,
                         engine::Vec2 position, engine::Vec2 size, engine::Color color) {
    auto* g = Place(parent, name, anchor, pivot, position, size)->AddComponent<engine::Graphic>();
    g->SetColor(color);
    return g;
  }

  static engine::TexturePtr Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = r;
      px[i + 1] = g;
      px[i + 2] = b;
      px[i + 3] = a;
    }
    return engine::Texture::FromRgba(w, h, std::move(px));
  }

  engine::NodePtr cameraNode;
  engine::Camera* camera = nullptr;
  engine::Node* canvasNode = nullptr;
};

}  // namespace enginetest
