/*
 * Builds the shared scenery as ready-parented elements. The background and logo are handed back
 * because callers go on using them, the one as parent of the leaves, the other to start its
 * animation.
 */
#include "app/frame/menu/backdrop.h"

#include "app/ui/particle_element.h"

namespace app {

std::shared_ptr<ImageElement> AddMainBackground(RootElement& canvas) {
  auto bg = std::make_shared<ImageElement>("Bg", "Textures/main_bg");
  bg->SetOffsetMin({0, 0});
  bg->SetOffsetMax({0, 0});
  bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
  bg->SetParent(canvas);
  return bg;
}

void AddFallingLeaves(RootElement& bg) {
  auto leaves = std::make_shared<ParticleElement>("UI Particle");
  leaves->SetAnchor({0, 1}, {1, 1});
  leaves->SetEdgeInsets(0, 0, 0, 0);
  // Anchored along the top edge, then lifted 700 units so that leaves enter from outside the
  // picture.
  leaves->SetLocalPosition(engine::Vec2{0, 700});
  leaves->SetParticleScale(0.5f);
  leaves->SetParticleName("Particles/Leaf");
  leaves->SetParent(bg);
}

std::shared_ptr<SkeletonElement> AddLogo(RootElement& canvas) {
  auto logo = std::make_shared<SkeletonElement>("Logo");
  logo->SetAnchor({0.5f, 0.55f});
  logo->SetLocalScale({30, 30, 1});
  logo->SetParent(canvas);
  logo->SetPath("Animations/Logo/logo");
  return logo;
}

}  // namespace app
