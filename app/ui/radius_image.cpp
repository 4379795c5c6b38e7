/*
 * Builds the mesh of a rectangle with optionally rounded corners. PopulateMesh takes the rectangle
 * from GetDrawingDimensions, limits the radius to fit it, and lays down a fixed set of 16 vertices
 * that the body and the square corners share. Rounded corners are collected first and then
 * appended as triangle fans, each with arc vertices of its own around a shared inner vertex.
 */
#include "app/ui/radius_image.h"

#include <array>
#include <cmath>
#include <vector>

namespace app {

RadiusImage::Dimensions RadiusImage::GetDrawingDimensions(bool shouldPreserveAspect) const {
  const auto& sprite = this->sprite();
  // Our sprites carry no trimmed transparent border.
  float padL = 0, padB = 0, padR = 0, padT = 0;
  engine::Rect r = node().rectTransform().rect();
  float sw = sprite ? sprite->rect().width : r.width;
  float sh = sprite ? sprite->rect().height : r.height;
  float W = std::nearbyint(sw), H = std::nearbyint(sh);
  // Shrinks one side to the sprite's ratio and shifts the origin by the pivot's share of the space
  // freed. A 200x100 sprite in a 100x100 rectangle gives height 50, and with pivot y 0.5 the
  // bottom edge moves up by 25.
  if (shouldPreserveAspect && (sw != 0 || sh != 0) && sh != 0 && r.height != 0) {
    float spriteRatio = sw / sh;
    float rectRatio = r.width / r.height;
    if (spriteRatio > rectRatio) {
      float old = r.height;
      r.height = r.width / spriteRatio;
      r.y += (old - r.height) * node().rectTransform().pivot().y;
    } else {
      float old = r.width;
      r.width = r.height * spriteRatio;
      r.x += (old - r.width) * node().rectTransform().pivot().x;
    }
  }
  // W and H are divisors below, so a side that rounds to zero becomes 1.
  if (W == 0) W = 1;
  if (H == 0) H = 1;
  return {r.x + r.width * padL / W, r.y + r.height * padB / H, r.x + r.width * (W - padR) / W,
          r.y + r.height * (H - padT) / H};
}

void RadiusImage::PopulateMesh(engine::UIMesh& mesh) {
  auto d = GetDrawingDimensions(false);
  float x0 = d.x0, y0 = d.y0, x1 = d.x1, y1 = d.y1;
  float w = x1 - x0, h = y1 - y0;
  // Outer texture coordinates, v up from the bottom of the texture.
  float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
  const auto& sprite = this->sprite();
  if (sprite && sprite->texture()) {
    float tw = static_cast<float>(sprite->texture()->width()), th = static_cast<float>(sprite->texture()->height());
    engine::Rect sr = sprite->rect();
    U0 = sr.x / tw;
    V0 = sr.y / th;
    U1 = (sr.x + sr.width) / tw;
    V1 = (sr.y + sr.height) / th;
  }
  // The colour as 8-bit RGBA.
  auto q = [](float c) { return std::round(std::fmin(std::fmax(c, 0.0f), 1.0f) * 255) / 255.0f; };
  engine::Color c = color();
  engine::Color col{q(c.r), q(c.g), q(c.b), q(c.a)};

  float r = Radius;
  // Opposite corners may meet but not overlap: a Radius of 30 in a 100x40 rectangle becomes 20.
  // The test against zero comes last, so it also catches a negative half side.
  if (r > w / 2) r = w / 2;
  if (r > h / 2) r = h / 2;
  if (r < 0) r = 0;
  float ru = w != 0 ? r / w : 0, rv = h != 0 ? r / h : 0;

  mesh.Clear();
  // Our texture coordinates run down from the top of the texture; without a sprite nothing
  // is sampled and the coordinates stay as computed.
  bool flip = sprite && sprite->texture();
  auto add = [&](float x, float y, float u, float v) { mesh.AddVertex({x, y}, {u, flip ? 1 - v : v}, col); };
  // The order is fixed, because the triangles and corner squares below name these vertices by
  // index. 3, 4, 7 and 8 are the inner corner points, and 12 to 15 are the outer corners used only
  // by square corners.
  add(x0, y1 - r, U0, V1 - rv);            // 0
  add(x0, y0 + r, U0, V0 + rv);            // 1
  add(x0 + r, y1, U0 + ru, V1);            // 2
  add(x0 + r, y1 - r, U0 + ru, V1 - rv);   // 3
  add(x0 + r, y0 + r, U0 + ru, V0 + rv);   // 4
  add(x0 + r, y0, U0 + ru, V0);            // 5
  add(x1 - r, y1, U1 - ru, V1);            // 6
  add(x1 - r, y1 - r, U1 - ru, V1 - rv);   // 7
  add(x1 - r, y0 + r, U1 - ru, V0 + rv);   // 8
  add(x1 - r, y0, U1 - ru, V0);            // 9
  add(x1, y1 - r, U1, V1 - rv);            // 10
  add(x1, y0 + r, U1, V0 + rv);            // 11
  add(x0, y1, U0, V1);                     // 12
  add(x0, y0, U0, V0);                     // 13
  add(x1, y1, U1, V1);                     // 14
  add(x1, y0, U1, V0);                     // 15

  // The body is three pieces: the left strip between its corners, the middle column at full
  // height, and the right strip. The triangles wind clockwise with y pointing up, and the corners
  // keep to that.
  mesh.AddTriangle(1, 0, 3);
  mesh.AddTriangle(1, 3, 4);
  mesh.AddTriangle(5, 2, 6);
  mesh.AddTriangle(5, 6, 9);
  mesh.AddTriangle(8, 7, 10);
  mesh.AddTriangle(8, 10, 11);

  struct Fan {
    engine::Vec2 centre, uvCentre;
    int hub;
    float start;
  };
  std::vector<Fan> fans;
  // A set bit queues a fan, and a clear bit fills the corner square with two triangles. All is -1,
  // which has every bit set, so it rounds all four corners.
  auto corner = [&](int32_t bit, std::array<int, 6> square, Fan fan) {
    if (mRectCorner & bit) {
      fans.push_back(fan);
    } else {
      mesh.AddTriangle(square[0], square[1], square[2]);
      mesh.AddTriangle(square[3], square[4], square[5]);
    }
  };
  // Start angles go counter-clockwise from the right in quarter turns, so each arc sweeps just its
  // own corner.
  corner(TopRight, {14, 10, 6, 7, 6, 10}, {{x1 - r, y1 - r}, {U1 - ru, V1 - rv}, 7, 0.0f});
  corner(TopLeft, {12, 2, 0, 0, 2, 3}, {{x0 + r, y1 - r}, {U0 + ru, V1 - rv}, 3, 1.5707964f});
  corner(BottomLeft, {13, 1, 5, 1, 4, 5}, {{x0 + r, y0 + r}, {U0 + ru, V0 + rv}, 4, 3.1415927f});
  corner(BottomRight, {15, 9, 11, 9, 8, 11}, {{x1 - r, y0 + r}, {U1 - ru, V0 + rv}, 8, 4.712389f});

  for (auto& f : fans) {
    // The default of 10 triangles gives steps of 9 degrees.
    float step = 1.5707964f / static_cast<float>(TriangleNum);
    // Read before the arc is added, so it is the index of this fan's first arc vertex.
    int first = static_cast<int>(mesh.vertices.size());
    float angle = f.start;
    // One more point than triangles, since neighbouring triangles share an arc point.
    for (int k = 0; k <= TriangleNum; ++k) {
      add(f.centre.x + r * std::cos(angle), f.centre.y + r * std::sin(angle), f.uvCentre.x + ru * std::cos(angle),
          f.uvCentre.y + rv * std::sin(angle));
      angle += step;
    }
    // The arc runs counter-clockwise, so its later point is named first to keep the clockwise
    // winding.
    for (int k = 0; k < TriangleNum; ++k) mesh.AddTriangle(f.hub, first + k + 1, first + k);
  }
}

}  // namespace app
