/*
 * Builds a graphic's triangles and tells when they are stale. The setters bump the mesh revision;
 * BuildMesh then runs the virtual PopulateMesh, the node's enabled modifiers and the gradient, in
 * that order, so vertices added by modifiers are tinted too.
 */
#include "engine/ui/graphic.h"

#include "engine/core/node.h"
#include "engine/ui/canvas.h"

namespace engine {

void Graphic::SetColor(Color c) {
  if (c == mColor) return;
  mColor = c;
  SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> m) {
  mMaterial = std::move(m);
  SetVerticesDirty();
}

void Graphic::PopulateMesh(UIMesh& mesh) {
  mesh.Clear();
  Rect r = node().rectTransform().rect();
  mesh.AddQuad(r.min(), r.max(), {0, 0}, {1, 1}, mColor);
}

void Graphic::BuildMesh(UIMesh& mesh) {
  PopulateMesh(mesh);
  for (auto* m : node().GetComponents<MeshModifier>())
    if (m->enabled()) m->ModifyMesh(mesh);
  if (mMaterial && mMaterial->shader == "gradient") {
    // Left to right from the start colour to the end colour, times the vertex colour.
    Rect r = node().rectTransform().rect();
    Color a = mMaterial->colors.count("_StartColor") ? mMaterial->colors["_StartColor"] : Color{};
    Color b = mMaterial->colors.count("_EndColor") ? mMaterial->colors["_EndColor"] : Color{};
    for (auto& v : mesh.vertices) {
      // t runs from 0 at the left edge to 1 at the right: with r.x = -50 and width 200, a vertex
      // at x = 0 gets 0.25. Vertices outside the rectangle extrapolate; zero width takes the start
      // colour.
      float t = r.width != 0 ? (v.position.x - r.x) / r.width : 0;
      Color g{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
      v.color = v.color * g;
    }
  }
}

void Graphic::OnCreated() { node().rectTransform(); }

bool Graphic::HitTest(Vec2 localPoint) const {
  return node().rectTransformIfAny() && node().rectTransformIfAny()->rect().Contains(localPoint);
}

Canvas* Graphic::canvas() const { return node().GetComponentInParent<Canvas>(); }

}  // namespace engine
