/*
 * Sets up one node that carries both the camera and the audio listener, unrotated and at -10 on z.
 * The setters write straight to the camera's fields.
 */
#include "app/ui/camera_element.h"

namespace app {

CameraElement::CameraElement(const std::string& id) : RootElement(id) {
  camera = AddComponent<engine::Camera>();
  audioListener = AddComponent<AudioListener>();
  transform().SetLocalPosition({0, 0, -10});
  transform().SetLocalEulerAngles({0, 0, 0});
}

void CameraElement::SetPhysicalCamera(bool pc) { camera->usePhysicalProperties = pc; }
void CameraElement::SetFocalLength(float fl) { camera->focalLength = fl; }

}  // namespace app
