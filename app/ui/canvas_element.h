#pragma once
// The drawing surface of screen content: a canvas scaled so it is always 1125 units wide.
#include "app/ui/root_element.h"

namespace app {

class CameraElement;

// Stands for the canvas's hit tester. The engine's event system hit-tests the graphics of
// every active canvas itself, so this holds no logic; it marks canvases built as elements.
class GraphicRaycaster : public engine::Component {};

class CanvasElement : public RootElement {
 public:
  explicit CanvasElement(const std::string& id);

  engine::Canvas* canvas = nullptr;
  engine::CanvasScaler* scaler = nullptr;
  GraphicRaycaster* graphic = nullptr;

  // Draws through the camera (screen space via a camera).
  void SetCamera(CameraElement& camera);
  // 0 overlay, 1 through a camera, 2 world space.
  void SetRenderMode(engine::RenderMode mode);
  void SetOrder(int o);
  // The design size (the scaler's reference resolution), not the live rectangle.
  engine::Vec2 GetCanvasSize() const;
};

}  // namespace app
