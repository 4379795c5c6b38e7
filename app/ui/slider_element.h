#pragma once
// A slider reporting values mapped onto a range (min at the left end, max at the right).
#include <memory>

#include "app/ui/radius_image_element.h"
#include "app/ui/root_element.h"

namespace app {

class SliderElement : public RootElement {
 public:
  explicit SliderElement(const std::string& id);

  engine::Slider* slider = nullptr;
  std::shared_ptr<RadiusImageElement> background;
  std::shared_ptr<RootElement> fillArea;
  std::shared_ptr<RadiusImageElement> fill;
  std::shared_ptr<RootElement> handleSlideArea;
  std::shared_ptr<RadiusImageElement> handle;

  engine::UIEvent<float>& onValueChanged();
  void SetOnValueChanged(std::shared_ptr<engine::UIEvent<float>> e) { mState->event = std::move(e); }
  void SetMin(float min) { mState->min = min; }
  float min() const { return mState->min; }
  void SetMax(float max) { mState->max = max; }
  float max() const { return mState->max; }
  void SetBgColor(engine::Color color) { background->SetColor(color); }
  void SetIndicatorColor(engine::Color color) { fill->SetColor(color); }
  // The handle's picture: white, texture width x scale wide and exactly the texture's
  // height over the slider's full height; a missing one makes the handle invisible.
  void SetIndicatorSpriteName(const std::string& spriteName);
  void SetRadius(float radius);
  void SetEnabled(bool enabled) { slider->SetEnabled(enabled); }

 private:
  // Shared with the slider's listener, which may outlive an element that was never parented.
  struct State {
    float min = 100;
    float max = 1000;
    std::shared_ptr<engine::UIEvent<float>> event;
  };
  std::shared_ptr<State> mState = std::make_shared<State>();
};

}  // namespace app
