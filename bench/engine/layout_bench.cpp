// The layout pass before a frame is drawn, on a list screen of the app: 40 rows, each a
// horizontal line of a fitted label and an icon, in a fitted vertical list on a canvas.
// Steady: nothing changed since the last pass (the usual frame). Relabelled: every label's
// text changed, so every label is measured again. Best fit: a paragraph label choosing its size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

// Holds the list under test. Only the canvas handle and the label pointers are kept; the other
// node handles go out of scope in the constructor, so those nodes live on through the tree, and
// the raw label pointers are good only as long as their nodes are.
struct ListScreen {
  NodePtr canvas;
  std::vector<Text*> labels;

  ListScreen() {
    canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->scaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1125, 2436};
    auto list = Node::Create("List");
    list->SetParent(canvas.get());
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    // The groups place their children without resizing them: rows and labels take their size from
    // their own fitters, and the icon keeps its fixed 64 x 64.
    v->childControlWidth = v->childControlHeight = false;
    v->childForceExpandWidth = v->childForceExpandHeight = false;
    v->spacing = 12;
    list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto icon = Sprite::FromTexture(Texture::FromRgba(64, 64, {}));
    for (int i = 0; i < 40; ++i) {
      auto row = Node::Create("Row");
      row->SetParent(list.get());
      auto* h = row->AddComponent<HorizontalLayoutGroup>();
      h->childControlWidth = h->childControlHeight = false;
      h->childForceExpandWidth = h->childForceExpandHeight = false;
      h->spacing = 8;
      auto* f = row->AddComponent<ContentSizeFitter>();
      f->horizontalFit = f->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
      auto label = Node::Create("Label");
      label->SetParent(row.get());
      auto* t = label->AddComponent<Text>();
      t->SetFontSize(48);
      t->SetText("Winner " + std::to_string(i) + " took 2000 gems");
      // Fitters are nested three deep (label, row, list), so a new label text can change the size
      // of its row and then of the list.
      auto* lf = label->AddComponent<ContentSizeFitter>();
      lf->horizontalFit = lf->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
      labels.push_back(t);
      auto img = Node::Create("Icon");
      img->SetParent(row.get());
      img->AddComponent<Image>()->SetSprite(icon);
      img->rectTransform().SetSizeDelta({64, 64});
    }
    // Settles the layout once, so the first timed pass of the steady case does not pay for the
    // initial build.
    LayoutSystem::RunPass();
  }
};

void BM_LayoutSteady(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  // Clears what an earlier benchmark in this process left, so the pass works on this screen alone.
  Engine::Reset();
  ListScreen screen;
  for (auto _ : state) LayoutSystem::RunPass();
  Engine::Reset();
}
BENCHMARK(BM_LayoutSteady)->Unit(benchmark::kMicrosecond);

void BM_LayoutRelabelled(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  Engine::Reset();
  ListScreen screen;
  int n = 0;
  for (auto _ : state) {
    // The count rises every iteration, so each label's text differs from its last one; the first,
    // \"took 1 gems\", also differs from the constructor's 2000. Building the strings is part of
    // the timed work.
    ++n;
    for (size_t i = 0; i < screen.labels.size(); ++i)
      screen.labels[i]->SetText("Winner " + std::to_string(i) + " took " + std::to_string(n) + " gems");
    LayoutSystem::RunPass();
  }
  Engine::Reset();
}
BENCHMARK(BM_LayoutRelabelled)->Unit(benchmark::kMicrosecond);

// Times the font size search by itself, with no layout pass: the size between 10 and 72 is asked
// for directly on an 800 x 200 box, and the changing number makes every text a new one.
void BM_BestFitParagraph(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  Engine::Reset();
  auto n = Node::Create("Desc");
  n->rectTransform().SetSizeDelta({800, 200});
  auto* t = n->AddComponent<Text>();
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(10);
  t->SetResizeTextMaxSize(72);
  int i = 0;
  for (auto _ : state) {
    t->SetText("Please update to latest version to get more rewards. " + std::to_string(++i));
    benchmark::DoNotOptimize(t->resolvedFontSize());
  }
  Engine::Reset();
}
BENCHMARK(BM_BestFitParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
