// The development gallery builds every widget with assets that exist, and its list loads
// more rows when pulled past its end.
#include <gtest/gtest.h>

#include "app/dev/gallery_scene.h"
#include "tests/engine/core/engine_fixture.h"

using namespace app;

namespace {

class GalleryTest : public enginetest::EngineTest {
 protected:
  void TearDown() override {
    engine::Engine::Reset();
    RootScene::globalObject = nullptr;
    RootScene::globalAudioSource = nullptr;
    RootScene::myBehaviour = nullptr;
    EngineTest::TearDown();
  }
};

TEST_F(GalleryTest, BuildsWithEveryAssetAndLoadsMoreRows) {
  engine::LogCapture log;
  engine::Screen::SetSize({1125, 2436});
  engine::Scene& s = scenes().CreateScene("Gallery");
  scenes().SetActiveScene(s);
  auto* g = engine::Node::Create("Script", s)->AddComponent<dev::GalleryScene>();
  loop().RunHeadlessFrames(150);
  EXPECT_FALSE(log.Contains("Not found")) << (log.lines().empty() ? "" : log.lines().back());
  EXPECT_EQ(g->logo->ani().GetCurrent(0)->animation->name, "idle");  // after the intro
  EXPECT_EQ(g->rows, 12);
  g->list->scrollRect->SetVerticalNormalizedPosition(0);
  engine::PointerEventData e;
  g->list->scrollRect->OnEndDrag(e);
  loop().RunHeadlessFrames(60);
  EXPECT_EQ(g->rows, 22);
  EXPECT_FALSE(g->list->scrollRect->isLoadingMore);
}

}  // namespace
