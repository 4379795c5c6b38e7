/*
 * Builds the window's element tree and runs its opening animation. The constructor attaches a
 * WindowElementBehaviour, whose OnStart arms the fade and whose OnUpdate then drives backdrop and
 * content through a back pointer to the window.
 */
#include "app/frame/window_element.h"

#include <algorithm>
#include <cmath>

#include "app/frame/root_scene.h"
#include "app/ui/default.h"

namespace app {

WindowElement::WindowElement(const std::string& id) : RootElement(id) {
  canvas = std::make_shared<CanvasElement>("Canvas");
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
  canvas->SetParent(*this);

  bg = std::make_shared<ImageElement>("Bg");
  bg->SetAnchor({0, 0}, {1, 1});
  bg->SetEdgeInsets(0, 0, 0, 0);
  bg->SetColor({0, 0, 0, 0});
  bg->SetParent(*canvas);

  content = std::make_shared<RootElement>("Content");
  content->SetAnchor({0, 0}, {1, 1});
  content->SetEdgeInsets(0, 0, 0, 0);
  // Starts almost at nothing, so the content does not flash at full size before the first
  // OnUpdate.
  content->SetLocalScale({0.0001f, 0.0001f, 1});
  content->SetParent(*canvas);

  mBehaviour = AddComponent<WindowElementBehaviour>(this);
}

WindowElement::~WindowElement() {
  // The behaviour lives on the node and can outlast this element; a null `we` makes its OnUpdate
  // return early.
  if (mBehaviour && gameObject && !gameObject->destroyed()) mBehaviour->we = nullptr;
}

void WindowElement::BackTap() { RootScene::DismissWindow(nullptr); }

void WindowElementBehaviour::OnUpdate() {
  if (!fadeInTrigger || !we) return;
  float t = static_cast<float>(fadeCur) / static_cast<float>(fadeSum);
  float a = Lerp::ret(0.0f, 0.6f, std::clamp(t, 0.0f, 1.0f));
  we->bg->SetColor({0, 0, 0, a});
  // A damped overshoot: rises from almost 0, peaks near 1.065 at three quarters, ends at 1.
  float u = std::max(t, 0.0001f) * 6.2831855f;
  float s = std::pow(1 - std::sin(u) / u, 0.32f) + 0.0001f;
  we->content->SetLocalScale({s, s, 1});
  ++fadeCur;
  // Steps 0 to 24 are all drawn, so the last one has t = 1.
  if (fadeCur > fadeSum) {
    fadeCur = 0;
    fadeInTrigger = false;
  }
}

}  // namespace app
