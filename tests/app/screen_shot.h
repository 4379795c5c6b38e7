#pragma once
// Pictures of the current frame at the reference size, for tests that look at what a screen
// draws; each is kept as "<name>.png" in $WOODSPIN_SCREENS_DIR when that is set.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/renderer.h"

namespace apptest {

class ScreenShooter {
 public:
  // Null where the machine has no offscreen renderer.
  engine::TexturePtr Shot(const std::string& name) {
    if (!mRenderer) mRenderer = engine::Renderer::Offscreen(1125, 2436);
    if (!mRenderer) return nullptr;
    mRenderer->DrawScene();
    auto picture = mRenderer->ReadPixels();
    if (const char* dir = std::getenv("WOODSPIN_SCREENS_DIR"); dir && picture)
      engine::WriteFileAtomically(std::string(dir) + "/" + name + ".png", picture->EncodePng());
    return picture;
  }
  // Before the engine goes: the renderer holds its textures.
  void Reset() { mRenderer.reset(); }

 private:
  std::unique_ptr<engine::Renderer> mRenderer;
};

}  // namespace apptest
