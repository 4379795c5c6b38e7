#pragma once
// The scene's camera, with the one listener that hears the app's sounds.
#include "app/ui/root_element.h"

namespace app {

// Where sounds are heard from; the app's sounds are not positional, so it only marks the node.
class AudioListener : public engine::Component {};

class CameraElement : public RootElement {
 public:
  explicit CameraElement(const std::string& id);

  engine::Camera* camera = nullptr;
  AudioListener* audioListener = nullptr;

  void SetPhysicalCamera(bool pc);
  void SetFocalLength(float fl);
};

}  // namespace app
