// The outline effect: four shifted copies in the effect colour under the graphic itself.
#include <gtest/gtest.h>

#include "engine/ui/outline.h"
#include "tests/engine/widgets/widget_fixture.h"

using namespace engine;

namespace {

class OutlineTest : public enginetest::WidgetTest {};

TEST_F(OutlineTest, FourShiftedCopiesDrawUnderTheGraphic) {
  auto* n = Place(nullptr, "Box", {0, 0}, {100, 50});
  auto* g = n->AddComponent<Graphic>();
  g->SetColor({1, 1, 1, 0.5f});
  auto* o = n->AddComponent<Outline>();
  o->SetEffectColor({1, 0, 0, 1});
  o->SetEffectDistance({3, -2});
  UIMesh plain;
  // PopulateMesh gives the graphic without its effects, which makes it the baseline for the
  // outlined mesh from BuildMesh.
  g->PopulateMesh(plain);
  UIMesh mesh;
  g->BuildMesh(mesh);
  ASSERT_EQ(mesh.vertices.size(), plain.vertices.size() * 5);
  ASSERT_EQ(mesh.indices.size(), plain.indices.size() * 5);
  const Vec2 shifts[4] = {{3, -2}, {3, 2}, {-3, -2}, {-3, 2}};
  size_t n0 = plain.vertices.size();
  for (int k = 0; k < 4; ++k)
    for (size_t i = 0; i < n0; ++i) {
      // Copy k fills its own block of n0 vertices, and its indices are raised by k * n0 to match.
      // With four vertices, copy 2 starts at vertex 8.
      auto& v = mesh.vertices[k * n0 + i];
      EXPECT_EQ(v.position, plain.vertices[i].position + shifts[k]);
      EXPECT_FLOAT_EQ(v.color.a, 0.5f);  // times the graphic's alpha by default
      EXPECT_EQ(mesh.indices[k * plain.indices.size()], static_cast<int32_t>(k * n0) + plain.indices[0]);
    }
  // The graphic itself comes last, unchanged.
  EXPECT_EQ(mesh.vertices[4 * n0].position, plain.vertices[0].position);
  // Being last in the mesh puts the graphic on top of its copies.
  EXPECT_EQ(mesh.vertices[4 * n0].color, g->color());

  o->SetUseGraphicAlpha(false);
  // The mesh still holds the earlier result. BuildMesh must replace it, or the count of n0 below
  // would fail.
  g->BuildMesh(mesh);
  EXPECT_FLOAT_EQ(mesh.vertices[0].color.a, 1);
  o->SetEnabled(false);
  g->BuildMesh(mesh);
  EXPECT_EQ(mesh.vertices.size(), n0);
}

}  // namespace
