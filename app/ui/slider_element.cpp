/*
 * Turns a slider's position into a value between min and max and reports it through an event. The
 * listener reads the shared state at each change, so a range or event set later counts from the
 * next change on.
 */
#include "app/ui/slider_element.h"

#include <algorithm>

#include "app/ui/default.h"

namespace app {
namespace {
template <class E>
std::shared_ptr<E> Filling(std::shared_ptr<E> e, RootElement& parent) {
  e->SetAnchor({0, 0}, {1, 1});
  e->SetEdgeInsets(0, 0, 0, 0);
  e->SetParent(parent);
  return e;
}
}  // namespace

SliderElement::SliderElement(const std::string& id) : RootElement(id) {
  slider = AddComponent<engine::Slider>();
  // The listener holds the state weakly: once the element is gone, lock() gives null and the
  // change is dropped.
  std::weak_ptr<State> state = mState;
  slider->onValueChanged().AddListener([state](float f) {
    auto s = state.lock();
    // With the default range, position 0 reports 100, and 1.2 is clamped to 1 and reports 1000.
    if (s && s->event) s->event->Invoke(Lerp::ret(s->min, s->max, std::clamp(f, 0.0f, 1.0f)));
  });
  background = Filling(std::make_shared<RadiusImageElement>("Background"), *this);
  fillArea = Filling(std::make_shared<RootElement>("Fill Area"), *this);
  // Fill and handle span the full height; the slider drives their horizontal anchors.
  fill = Filling(std::make_shared<RadiusImageElement>("Fill"), *fillArea);
  handleSlideArea = Filling(std::make_shared<RootElement>("Handle Slide Area"), *this);
  handle = Filling(std::make_shared<RadiusImageElement>("Handle"), *handleSlideArea);
  slider->SetFillRect(fill->gameObject.get());
  slider->SetHandleRect(handle->gameObject.get());
  slider->SetTargetGraphic(handle->image);
}

engine::UIEvent<float>& SliderElement::onValueChanged() {
  // Made on first request; until an event exists the listener reports nothing.
  if (!mState->event) mState->event = std::make_shared<engine::UIEvent<float>>();
  return *mState->event;
}

void SliderElement::SetIndicatorSpriteName(const std::string& spriteName) {
  auto sprite = engine::Sprite::Load(spriteName);
  if (!sprite || !sprite->texture()) {
    handle->SetColor({1, 1, 1, 0});
    engine::Log::Error("Not found " + spriteName);
    return;
  }
  handle->image->SetColor({1, 1, 1, 1});
  handle->image->SetSprite(sprite);
  // The handle already stretches over the slider's height, so its height here is a difference: a
  // texture 60 high at scale 2 on a slider 100 high gives 120 - 100 = 20. The slider's height is
  // read now, so set it before this call.
  handle->SetSize({sprite->texture()->width() * scale(), sprite->texture()->height() * scale() - size().y});
}

void SliderElement::SetRadius(float radius) {
  background->SetRadius(radius);
  fill->SetRadius(radius);
}

}  // namespace app
