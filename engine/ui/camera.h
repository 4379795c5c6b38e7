#pragma once
// The world camera: perspective, 60 degrees vertical field of view, looking along +z from
// its node (the scenes put it at z = -10). Physical-camera settings are kept but, as the app
// never sets them, do not change the projection.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  bool usePhysicalProperties = false;
  float focalLength = 50;

  Mat4 ViewMatrix() const;                 // world -> camera
  Mat4 ProjectionMatrix(float aspect) const;
  // World point -> viewport fraction ((0, 0) lower-left, (1, 1) upper-right) and depth.
  Vec3 WorldToViewport(Vec3 world, float aspect) const;
  // World units visible across the view's height at a distance in front of the camera.
  float VisibleHeightAt(float distance) const;
  // The first active camera of the open scenes.
  static Camera* Main();
};

}  // namespace engine
