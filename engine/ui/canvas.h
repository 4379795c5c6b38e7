#pragma once
// A canvas holds screen content. Root canvases are as wide as the scaler's reference width
// and as high as the screen's aspect ratio makes them. Draw order: camera canvases (through
// their camera) first, then overlay canvases by sorting order; inside a canvas, tree order.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
 public:
  RenderMode renderMode() const { return mMode; }
  void SetRenderMode(RenderMode m) { mMode = m; }
  Camera* worldCamera() const;
  void SetWorldCamera(Camera* camera);
  int sortingOrder() const { return mOrder; }
  void SetSortingOrder(int o) { mOrder = o; }
  bool isRootCanvas() const;

  // Root canvases take the screen's size (through the scaler) before layout and drawing.
  void FitToScreen();
  // Active root canvases, in the order they are drawn.
  static std::vector<Canvas*> RootCanvasesInDrawOrder();

 private:
  RenderMode mMode = RenderMode::WorldSpace;
  std::weak_ptr<Node> mCameraNode;
  int mOrder = 0;
};

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
  Vec2 referenceResolution{800, 600};
  float referencePixelsPerUnit = 100;
  float matchWidthOrHeight = 0;  // 0 = match width
  // Canvas units for a screen of the given pixel size.
  Vec2 CanvasSizeFor(Vec2 screenPixels) const;
};

// The size of what is drawn on: the window's drawable pixels, or the offscreen surface.
class Screen {
 public:
  static Vec2 Size();  // pixels
  static void SetSize(Vec2 pixels);
};

}  // namespace engine
