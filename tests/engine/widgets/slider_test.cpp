// Sliders: value range and mapping, fill and handle rectangles, press-to-jump and drags.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "tests/engine/widgets/widget_fixture.h"

using namespace engine;

namespace {

class SliderTest : public enginetest::WidgetTest {
 protected:
  // The track is 800 units wide and centred, so x from -400 to 400 maps to 0 to 1. Fill and handle
  // each sit in an area that stretches with the slider, and the slider moves them through their
  // anchors.
  void SetUp() override {
    WidgetTest::SetUp();
    root = Place(nullptr, "Slider", {0, 0}, {800, 60});
    root->AddComponent<Image>();
    auto* fillArea = Fill(root, "Fill Area");
    fill = Fill(fillArea, "Fill");
    fill->AddComponent<Image>();
    auto* slideArea = Fill(root, "Handle Slide Area");
    handle = Fill(slideArea, "Handle");
    // With both x anchors at the value, this size delta is the handle's width: 40 units, 20 to
    // each side of the value.
    handle->rectTransform().SetSizeDelta({40, 0});
    slider = root->AddComponent<Slider>();
    slider->SetTargetGraphic(handle->AddComponent<Image>());
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->onValueChanged().AddListener([this](float v) { values.push_back(v); });
    Frame();
  }
  Node* root = nullptr;
  Node* fill = nullptr;
  Node* handle = nullptr;
  Slider* slider = nullptr;
  std::vector<float> values;
};

TEST_F(SliderTest, ValueIsClampedToTheRangeAndShownByFillAndHandle) {
  slider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(fill->rectTransform().anchorMin().x, 0);
  EXPECT_FLOAT_EQ(fill->rectTransform().anchorMax().x, 0.25f);
  EXPECT_FLOAT_EQ(handle->rectTransform().anchorMin().x, 0.25f);
  EXPECT_FLOAT_EQ(handle->rectTransform().anchorMax().x, 0.25f);
  slider->SetValue(3);
  EXPECT_FLOAT_EQ(slider->value(), 1);
  slider->SetMinValue(400);
  slider->SetMaxValue(2000);
  // A quarter of the way from 400 to 2000 is 400 + 0.25 * 1600 = 800. The fill shows the
  // normalized value, so its anchor is at 0.25 again.
  slider->SetNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(slider->value(), 800);
  EXPECT_FLOAT_EQ(fill->rectTransform().anchorMax().x, 0.25f);
  // Setting the same value again reports nothing.
  size_t n = values.size();
  slider->SetValue(800);
  EXPECT_EQ(values.size(), n);
  // The value does change here, but the listener must not hear of it.
  slider->SetValueWithoutNotify(900);
  EXPECT_EQ(values.size(), n);
}

TEST_F(SliderTest, PressingTheTrackJumpsAndDraggingFollows) {
  // (-200 + 400) / 800 = 0.25, reached on the press itself, before any move.
  Down({-200, 0});  // a quarter of the way along
  EXPECT_NEAR(slider->value(), 0.25f, 1e-3);
  for (int x = -150; x <= 600; x += 50) Move({static_cast<float>(x), 0});
  EXPECT_FLOAT_EQ(slider->value(), 1);  // past the end: clamped
  Up({600, 0});
  EXPECT_FALSE(values.empty());
  slider->SetInteractable(false);
  // The far left would give 0 if the slider still took input.
  Tap({-400, 0});
  EXPECT_FLOAT_EQ(slider->value(), 1);
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotJump) {
  slider->SetValue(0.5f);
  Frame();
  // The handle spans -20 to 20, so the press lands on it and the offset of 15 is kept for the
  // whole drag.
  Down({15, 0});  // on the handle, right of its centre
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  Move({35, 0});
  Move({95, 0});
  // Only the distance from the press counts: 95 - 15 = 80 units, a tenth of the track, which gives
  // 0.6.
  EXPECT_NEAR(slider->value(), 0.5f + 80 / 800.0f, 1e-3);
  Up({95, 0});
}

TEST_F(SliderTest, WholeNumbersRound) {
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  slider->SetValue(3.6f);
  // Rounds to the nearest whole number; cutting off the fraction would give 3.
  EXPECT_FLOAT_EQ(slider->value(), 4);
}

}  // namespace
