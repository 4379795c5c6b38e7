// One frame's draw in the offscreen (software) renderer at the full 1125 x 2436 reference
// size: 500 images and 100 labels on a camera canvas, as a busy screen of the app has.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_drawer.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

TexturePtr Checker(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint8_t* p = px.data() + (static_cast<size_t>(y) * size + x) * 4;
      bool on = ((x / 8) + (y / 8)) % 2;
      p[0] = on ? 240 : 40;
      p[1] = 120;
      p[2] = on ? 40 : 240;
      p[3] = 255;
    }
  return Texture::FromRgba(size, size, std::move(px));
}

Node* Place(Node* parent, Vec2 position, Vec2 size, float angle) {
  auto n = Node::Create("Item");
  auto& rt = n->rectTransform();
  rt.SetAnchorMin({0, 1});
  rt.SetAnchorMax({0, 1});
  rt.SetSizeDelta(size);
  n->SetLocalPosition({position.x, position.y, 0});
  n->SetLocalEulerAngles({0, 0, angle});
  n->SetParent(parent);
  return n.get();
}

void BuildScene() {
  Log::SetEchoToStderr(false);
  Engine::Reset();
  auto camNode = Node::Create("Camera");
  camNode->SetLocalPosition({0, 0, -10});
  auto* cam = camNode->AddComponent<Camera>();
  auto canvasNode = Node::Create("Canvas");
  auto* canvas = canvasNode->AddComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(cam);
  auto* scaler = canvasNode->AddComponent<CanvasScaler>();
  scaler->scaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1125, 2436};
  scaler->referencePixelsPerUnit = 3;
  auto sprite = Sprite::FromTexture(Checker(64));
  // 500 images of 100 x 100 units in a 20 x 25 grid, every fifth one turned.
  for (int i = 0; i < 500; ++i) {
    auto* n = Place(canvasNode.get(), {20.0f + (i % 20) * 54, -20.0f - (i / 20) * 96}, {100, 100}, i % 5 ? 0 : 30);
    auto* img = n->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetColor({1, 1, 1, i % 3 ? 1.0f : 0.8f});
  }
  for (int i = 0; i < 100; ++i) {
    auto* n = Place(canvasNode.get(), {40.0f + (i % 4) * 270, -40.0f - (i / 4) * 95}, {260, 80}, 0);
    auto* t = n->AddComponent<Text>();
    t->SetText("Label " + std::to_string(i));
    t->SetFontSize(48);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetFontStyle(FontStyle::Bold);
  }
}

// Triangles and rasterising: what a frame costs once the labels are set.
void BM_DrawFrame(benchmark::State& state) {
  BuildScene();
  auto r = Renderer::Offscreen(1125, 2436);
  r->DrawScene();  // labels are rasterised once, here
  r->Present();
  for (auto _ : state) {
    r->DrawScene();
    r->Present();
  }
  state.counters["triangles"] = r->lastTriangles();
  state.counters["draw_calls"] = r->lastDrawCalls();
  r.reset();
  Engine::Shutdown();
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

// Building the triangles alone (the CPU side: meshes, transforms, clipping).
void BM_BuildTriangles(benchmark::State& state) {
  BuildScene();
  Screen::SetSize({1125, 2436});
  DrawList list;
  SceneDrawer::Build(list);
  for (auto _ : state) {
    SceneDrawer::Build(list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
  Engine::Shutdown();
}
BENCHMARK(BM_BuildTriangles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
