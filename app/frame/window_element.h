#pragma once
// The base of every modal window: an overlay canvas with a dimmed backdrop and the content,
// which pops in over 25 frames when the window is first shown.
#include <memory>

#include "app/ui/canvas_element.h"
#include "app/ui/image_element.h"
#include "app/ui/root_element.h"

namespace app {

class WindowElementBehaviour;

class WindowElement : public RootElement {
 public:
  explicit WindowElement(const std::string& id);
  ~WindowElement() override;

  std::shared_ptr<CanvasElement> canvas;
  std::shared_ptr<ImageElement> bg;
  std::shared_ptr<RootElement> content;
  bool fadein = true;

  // The device back button and the base close action: pops the front window.
  virtual void BackTap();
  // System windows (network error, forced update) do not count as open windows.
  virtual bool IsSystemWindow() const { return false; }

 private:
  WindowElementBehaviour* mBehaviour = nullptr;
};

class WindowElementBehaviour : public engine::Component {
 public:
  explicit WindowElementBehaviour(WindowElement* window) : we(window) {}

  WindowElement* we;  // cleared when the window element goes before its node
  bool fadeInTrigger = false;
  int32_t fadeSum = 24;
  int32_t fadeCur = 0;

  void OnStart() override { fadeInTrigger = true; }
  void OnUpdate() override;
};

}  // namespace app
