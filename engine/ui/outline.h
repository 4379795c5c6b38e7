#pragma once
// Draws the graphic's triangles four more times under it, shifted by ±effectDistance on both
// axes in effectColor: a cheap outline for labels and panels.
#include "engine/ui/graphic.h"

namespace engine {

class Outline : public MeshModifier {
 public:
  Color effectColor() const { return mColor; }
  void SetEffectColor(Color c);
  Vec2 effectDistance() const { return mDistance; }
  void SetEffectDistance(Vec2 d);
  // When on, the outline's alpha is multiplied by each vertex's alpha.
  bool useGraphicAlpha() const { return mUseGraphicAlpha; }
  void SetUseGraphicAlpha(bool u);

  void ModifyMesh(UIMesh& mesh) override;

 private:
  void Dirty();
  Color mColor{0, 0, 0, 0.5f};
  Vec2 mDistance{1, -1};
  bool mUseGraphicAlpha = true;
};

}  // namespace engine
