// A long list against a short one: a scroll view (masked viewport, vertical list of rows, each
// a tinted bar with a label) scrolled a step every frame, with 20 rows and with 1000. A frame
// is the layout pass, the triangles, and the software renderer's drawing at the reference
// size; the CPU part alone (layout and triangles) is timed too. After the runs the ratios of
// the long list to the short one are printed (CPU time, which other programs on the machine
// disturb less than wall time): rows out of view should cost nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_drawer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

constexpr float kRowHeight = 140;

struct ListScreen {
  NodePtr canvas;
  Node* content = nullptr;

  explicit ListScreen(int rows) {
    Log::SetEchoToStderr(false);
    Engine::Reset();
    Screen::SetSize({1125, 2436});
    canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->scaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1125, 2436};
    auto white = Sprite::FromTexture(Texture::FromRgba(4, 4, std::vector<uint8_t>(64, 255)));
    auto view = Node::Create("View");
    view->SetParent(canvas.get());
    view->rectTransform().SetSizeDelta({1000, 1800});
    auto* bg = view->AddComponent<Image>();
    bg->SetSprite(white);
    bg->SetColor({0.1f, 0.1f, 0.15f, 1});
    view->AddComponent<Mask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    auto c = Node::Create("Content");
    c->SetParent(view.get());
    auto& crt = c->rectTransform();
    crt.SetAnchorMin({0, 1});
    crt.SetAnchorMax({1, 1});
    crt.SetPivot({0.5f, 1});
    crt.SetSizeDelta({0, 0});
    auto* v = c->AddComponent<VerticalLayoutGroup>();
    v->childControlWidth = true;
    v->childControlHeight = false;
    v->childForceExpandHeight = false;
    v->spacing = 10;
    c->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->SetContent(c.get());
    content = c.get();
    for (int i = 0; i < rows; ++i) {
      auto row = Node::Create("Row");
      row->SetParent(c.get());
      row->rectTransform().SetSizeDelta({0, kRowHeight});
      auto* img = row->AddComponent<Image>();
      img->SetSprite(white);
      img->SetColor({0.3f + 0.02f * (i % 10), 0.4f, 0.6f, 0.9f});
      auto label = Node::Create("Label");
      label->SetParent(row.get());
      auto& lrt = label->rectTransform();
      lrt.SetAnchorMin({0, 0});
      lrt.SetAnchorMax({1, 1});
      lrt.SetSizeDelta({-40, 0});
      auto* t = label->AddComponent<Text>();
      t->SetFontSize(54);
      t->SetAlignment(TextAnchor::MiddleLeft);
      t->SetText("Player " + std::to_string(i) + " won " + std::to_string(100 + i * 7) + " gems");
    }
    LayoutSystem::RunPass();
  }
  // One step down the first 20 rows and back, so the short list scrolls as far as the long.
  void Scroll(int frame) {
    float y = static_cast<float>(frame % 40) * 25;
    content->rectTransform().SetAnchoredPosition({0, y});
  }
  ~ListScreen() { Engine::Shutdown(); }
};

void BM_ListFrame(benchmark::State& state) {
  ListScreen screen(static_cast<int>(state.range(0)));
  auto r = Renderer::Offscreen(1125, 2436);
  int frame = 0;
  for (int i = 0; i < 40; ++i) {  // every visible label rasterised once before timing
    screen.Scroll(frame++);
    LayoutSystem::RunPass();
    r->DrawScene();
  }
  for (auto _ : state) {
    screen.Scroll(frame++);
    LayoutSystem::RunPass();
    r->DrawScene();
    r->Present();
  }
  state.counters["triangles"] = r->lastTriangles();
  r.reset();
}
BENCHMARK(BM_ListFrame)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ListCpu(benchmark::State& state) {
  ListScreen screen(static_cast<int>(state.range(0)));
  DrawList list;
  int frame = 0;
  for (int i = 0; i < 40; ++i) {
    screen.Scroll(frame++);
    LayoutSystem::RunPass();
    SceneDrawer::Build(list);
  }
  for (auto _ : state) {
    screen.Scroll(frame++);
    LayoutSystem::RunPass();
    SceneDrawer::Build(list);
    benchmark::DoNotOptimize(list.vertices().data());
  }
}
BENCHMARK(BM_ListCpu)->Arg(20)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration, to set the long list against the short one.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> times;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (!r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* name : {"BM_ListFrame", "BM_ListCpu"}) {
    auto shortList = reporter.times.find(std::string(name) + "/20");
    auto longList = reporter.times.find(std::string(name) + "/1000");
    if (shortList != reporter.times.end() && longList != reporter.times.end())
      std::printf("%s: 1000 rows / 20 rows = %.3f%s\n", name, longList->second / shortList->second,
                  std::string(name) == "BM_ListFrame" ? " (goal <= 1.2)" : "");
  }
  benchmark::Shutdown();
  return 0;
}
