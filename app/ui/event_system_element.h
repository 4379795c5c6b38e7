#pragma once
// Input routing of a scene: the event dispatcher and the settings of its pointer and key input.
#include <string>

#include "app/ui/root_element.h"

namespace app {

// Settings of the standalone pointer and key input. The engine's event system reads pointers
// and keys itself; the names are what a device's axes and buttons map to.
class StandaloneInputModule : public engine::Component {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string submitButton = "Submit";
  std::string cancelButton = "Cancel";
  float inputActionsPerSecond = 10;
  float repeatDelay = 0.5f;
  bool forceModuleActive = false;
};

class EventSystemElement : public RootElement {
 public:
  explicit EventSystemElement(const std::string& id);

  engine::EventSystem* eventSystem = nullptr;
  StandaloneInputModule* inputModule = nullptr;
};

}  // namespace app
