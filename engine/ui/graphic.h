#pragma once
// A drawable piece of UI on a canvas: a colour, a texture (or none = white), and the
// triangles it fills in its node's rectangle. Hit testing picks the topmost graphic with
// raycastTarget on.
#include <map>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/media/texture.h"
#include "engine/ui/mesh.h"

namespace engine {

class Canvas;

// Shader settings of a graphic. The renderer knows the shaders by name; "gradient" blends
// the colours "_StartColor" to "_EndColor" across the rectangle.
struct Material {
  std::string shader;
  std::map<std::string, Color> colors;
};

// Other components on the same node may change a graphic's triangles (outline, shadow ...).
class MeshModifier : public Component {
 public:
  virtual void ModifyMesh(UIMesh& mesh) = 0;
};

class Graphic : public Component {
 public:
  Color color() const { return mColor; }
  void SetColor(Color c);
  bool raycastTarget() const { return mRaycastTarget; }
  void SetRaycastTarget(bool r) { mRaycastTarget = r; }
  const std::shared_ptr<Material>& material() const { return mMaterial; }
  void SetMaterial(std::shared_ptr<Material> m);

  // The texture the triangles sample; null draws them in plain colour.
  virtual TexturePtr mainTexture() const { return nullptr; }
  // Fills `mesh` (cleared first) in the node's local rectangle frame. The base fills the
  // rectangle with one quad in `color`.
  virtual void PopulateMesh(UIMesh& mesh);
  // PopulateMesh, then every MeshModifier of the node, then the material's colours.
  void BuildMesh(UIMesh& mesh);
  // Whether a point in the node's local frame hits this graphic (the rectangle by default).
  virtual bool HitTest(Vec2 localPoint) const;

  // The nearest canvas above (or on) this node.
  Canvas* canvas() const;
  // Bumped whenever the triangles must be built again.
  uint64_t meshRevision() const { return mMeshRevision; }
  void SetVerticesDirty() { ++mMeshRevision; }

  // A drawing component gives its node a rectangle transform (it draws and hits in it).
  void OnCreated() override;

 private:
  Color mColor;
  bool mRaycastTarget = true;
  std::shared_ptr<Material> mMaterial;
  uint64_t mMeshRevision = 1;
};

}  // namespace engine
