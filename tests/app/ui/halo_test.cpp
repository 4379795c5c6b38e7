/*
 * Builds a halo element and checks that its picture hangs under it, scaled and centred, and
 * ignores taps. It then runs headless frames to see that the picture turns.
 */
#include "app/ui/halo_element.h"
#include "tests/engine/core/engine_fixture.h"

using namespace app;

namespace {

class HaloTest : public enginetest::EngineTest {};

TEST_F(HaloTest, HaloHoldsTheTurningLightTemplate) {
  engine::LogCapture log;
  auto halo = std::make_shared<HaloElement>();
  EXPECT_EQ(halo->name(), "Halo");
  ASSERT_NE(halo->halo, nullptr);
  EXPECT_EQ(halo->halo->gameObject->parent(), halo->gameObject.get());
  EXPECT_EQ(halo->halo->GetLocalScale(), (engine::Vec3{10, 10, 1}));
  EXPECT_EQ(halo->halo->rectTransform().anchorMin(), (engine::Vec2{0.5f, 0.5f}));
  ASSERT_NE(halo->halo->instance, nullptr);
  EXPECT_EQ(halo->halo->instance->name(), "Halo");
  EXPECT_EQ(log.Count("Not found"), 0);

  // Drawn as canvas pictures, which never take taps.
  engine::Node* rays = halo->halo->instance->Find("Rays");
  ASSERT_NE(rays, nullptr);
  auto* image = rays->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_FALSE(image->raycastTarget());
  EXPECT_EQ(rays->rectTransform().sizeDelta(), (engine::Vec2{60, 60}));

  // Only a difference is asked for, not an angle, so the turning speed may change freely as long
  // as 30 frames do not end on exactly the starting angle.
  float before = rays->localEulerAngles().z;
  loop().RunHeadlessFrames(30);
  EXPECT_NE(rays->localEulerAngles().z, before);
}

}  // namespace
