#pragma once
// Where UI nodes and world objects land on the screen. Drawing and hit testing both go
// through here, so what is tapped is exactly what is seen.
//
// A node's "screen matrix" maps a point of its local plane (x, y, z = 0) to homogeneous
// screen pixels (x right, y down from the top edge): (px * w, py * w, depth, w). Screen-space
// canvases give affine matrices (w = 1); world objects and world-space canvases go through
// the camera and w is the view depth.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"

namespace engine {

class Camera;
class Canvas;

// An axis-aligned rectangle in screen pixels (y down); empty when x1 <= x0 or y1 <= y0.
struct PixelRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool Contains(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  PixelRect Intersect(const PixelRect& o) const;
};

// The clipping in force at a node: the intersection of every mask above it.
struct ScreenClip {
  bool active = false;
  PixelRect rect;
  bool Contains(Vec2 p) const { return !active || rect.Contains(p); }
  bool hidesEverything() const { return active && rect.empty(); }
  ScreenClip Intersect(const PixelRect& r) const;
};

class ScreenSpace {
 public:
  // Camera canvases sit this far in front of their camera when sorted against sprites.
  static constexpr float kCanvasPlaneDistance = 100;

  // World -> homogeneous screen pixels through a camera, for the current screen size.
  static Mat4 WorldToScreen(const Camera& camera);
  // The screen matrix of a root canvas's own node.
  static Mat4 CanvasNodeToScreen(const Canvas& root);
  // The screen matrix of any node: through its root canvas if it has one, else through the
  // main camera; false when neither exists.
  static bool NodeToScreen(const Node& node, Mat4& out);

  // Local point -> screen pixels; false when the point is behind the camera.
  static bool Project(const Mat4& m, Vec2 local, Vec2& px, float nearClip = 0.01f);
  // Screen pixels -> the point of the node's local plane under them.
  static bool Unproject(const Mat4& m, Vec2 px, Vec2& local);
  // The screen box of a rectangle of a node's local frame.
  static PixelRect RectOnScreen(const Mat4& m, const Rect& r);

  // The clip rectangle a node's masks impose on its children (RectMask2D: its rectangle
  // inset by padding; Mask: its rectangle), or false when it has none.
  static bool MaskRect(const Node& node, const Mat4& m, PixelRect& out);

  // Root canvases in the order they are drawn, fitted to the screen first. Screen-space
  // camera and world canvases come first, by sorting order (stable), overlays last.
  static std::vector<Canvas*> CanvasesInDrawOrder();

  // Visits a root canvas's active subtree in drawing order with each node's screen matrix
  // and the clipping its masks above impose. `visit` returning false skips the children.
  using Visitor = std::function<bool(Node& node, const Mat4& screen, const ScreenClip& clip)>;
  static void VisitCanvas(const Canvas& root, const Visitor& visit);
};

}  // namespace engine
