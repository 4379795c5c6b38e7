/*
 * Replaces a graphic's mesh with four shifted, tinted copies followed by the original triangles.
 * The setters only store a value and mark the node's Graphic, if there is one, as needing new
 * vertices.
 */
#include "engine/ui/outline.h"

#include "engine/core/node.h"

namespace engine {

void Outline::SetEffectColor(Color c) {
  mColor = c;
  Dirty();
}
void Outline::SetEffectDistance(Vec2 d) {
  mDistance = d;
  Dirty();
}
void Outline::SetUseGraphicAlpha(bool u) {
  mUseGraphicAlpha = u;
  Dirty();
}
void Outline::Dirty() {
  if (auto* g = node().GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Outline::ModifyMesh(UIMesh& mesh) {
  if (mesh.vertices.empty()) return;
  UIMesh original = mesh;
  mesh.Clear();
  const Vec2 offsets[4] = {{mDistance.x, mDistance.y}, {mDistance.x, -mDistance.y},
                           {-mDistance.x, mDistance.y}, {-mDistance.x, -mDistance.y}};
  // Copies first, so the graphic itself draws on top of its outline.
  for (Vec2 off : offsets) {
    // Indices count from the start of their own copy, so they are shifted: for a quad the third
    // copy starts at 8 and index 2 becomes 10.
    int base = static_cast<int>(mesh.vertices.size());
    for (const auto& v : original.vertices) {
      Color c = mColor;
      // 0.5 on a vertex of alpha 0.5 gives 0.25.
      if (mUseGraphicAlpha) c.a *= v.color.a;
      mesh.vertices.push_back({v.position + off, v.uv, c});
    }
    for (int32_t i : original.indices) mesh.indices.push_back(base + i);
  }
  int base = static_cast<int>(mesh.vertices.size());
  mesh.vertices.insert(mesh.vertices.end(), original.vertices.begin(), original.vertices.end());
  for (int32_t i : original.indices) mesh.indices.push_back(base + i);
}

}  // namespace engine
