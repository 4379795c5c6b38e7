/*
 * Builds a canvas node with its scaler and raycaster, and makes sure the layout system is
 * installed. The canvas starts in world space and stays so until SetCamera or SetRenderMode
 * changes it.
 */
#include "app/ui/canvas_element.h"

#include "app/ui/camera_element.h"
#include "app/ui/default.h"

namespace app {

CanvasElement::CanvasElement(const std::string& id) : RootElement(id) {
  rectTransform();
  canvas = AddComponent<engine::Canvas>();
  canvas->SetRenderMode(engine::RenderMode::WorldSpace);
  scaler = AddComponent<engine::CanvasScaler>();
  scaler->scaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = Default::referenceResolution;
  scaler->referencePixelsPerUnit = static_cast<float>(ElementDefault::scale);
  // 0 scales by width alone, and the height follows the screen's shape: a screen 1170 pixels wide
  // gives a factor of 1170 / 1125 = 1.04.
  scaler->matchWidthOrHeight = 0;
  graphic = AddComponent<GraphicRaycaster>();
  // Any scene that draws has a canvas; its layouts run before every frame is drawn.
  engine::LayoutSystem::Install();
}

void CanvasElement::SetCamera(CameraElement& camera) {
  // The camera is handed over first, so the canvas is not switched to camera mode before it has
  // one.
  canvas->SetWorldCamera(camera.camera);
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
}

void CanvasElement::SetRenderMode(engine::RenderMode mode) { canvas->SetRenderMode(mode); }

void CanvasElement::SetOrder(int o) { canvas->SetSortingOrder(o); }

engine::Vec2 CanvasElement::GetCanvasSize() const { return scaler->referenceResolution; }

}  // namespace app
