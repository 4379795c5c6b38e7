#pragma once
#include <filesystem>

#include "app/ui/canvas_element.h"
#include "tests/engine/core/engine_fixture.h"

namespace uitest {

// Elements with pictures of known sizes, in a resource folder of their own.
class ElementsTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    assets = dataDir / "assets";
    std::filesystem::create_directories(assets / "Textures");
    Picture("Textures/wide", 1125, 300);
    Picture("Textures/icon", 40, 20);
    engine::Resources::SetRoot(assets);
  }
  void TearDown() override {
    engine::Resources::SetRoot({});
    EngineTest::TearDown();
  }
  void Picture(const std::string& path, int w, int h) {
    engine::Texture::FromRgba(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255))
        ->SavePng(assets / (path + ".png"));
  }
  std::shared_ptr<app::CanvasElement> Canvas() {
    auto c = std::make_shared<app::CanvasElement>("Canvas");
    c->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    engine::LayoutSystem::RunPass();
    return c;
  }
  // Lower-left corner and size in the parent's frame, from the parent's lower-left corner.
  static engine::Rect InParent(app::RootElement& e) {
    auto& rt = e.rectTransform();
    engine::Rect p = rt.ParentRect();
    engine::Rect r = rt.rect();
    engine::Vec3 pos = e.transform().localPosition();
    return {pos.x + r.x - p.x, pos.y + r.y - p.y, r.width, r.height};
  }
  std::filesystem::path assets;
};

}  // namespace uitest
