/*
 * Builds transform matrices, and combines, applies and inverts them. The builders start from the
 * identity, which a default Mat4 is, and write just the entries that may differ, with translation
 * in column 3. Points are column vectors, so the rightmost factor of a product acts first;
 * RotationEuler and TRS both rely on that order.
 */
#include "engine/core/math.h"

namespace engine {

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

static Mat4 RotX(float rad) {
  Mat4 r;
  float c = std::cos(rad), s = std::sin(rad);
  r.at(1, 1) = c; r.at(1, 2) = -s;
  r.at(2, 1) = s; r.at(2, 2) = c;
  return r;
}
static Mat4 RotY(float rad) {
  Mat4 r;
  float c = std::cos(rad), s = std::sin(rad);
  r.at(0, 0) = c; r.at(0, 2) = s;
  r.at(2, 0) = -s; r.at(2, 2) = c;
  return r;
}
// A positive angle turns +x towards +y: at 90 degrees c = 0 and s = 1, so (1, 0, 0) becomes (0, 1,
// 0).
static Mat4 RotZ(float rad) {
  Mat4 r;
  float c = std::cos(rad), s = std::sin(rad);
  r.at(0, 0) = c; r.at(0, 1) = -s;
  r.at(1, 0) = s; r.at(1, 1) = c;
  return r;
}

Mat4 Mat4::RotationEuler(Vec3 d) {
  // With x and y at zero the other two factors would be identities, so the shortcut gives the same
  // rotation without two matrix products.
  if (d.x == 0 && d.y == 0) return RotZ(d.z * kDegToRad);  // the common 2-D case
  return RotY(d.y * kDegToRad) * RotX(d.x * kDegToRad) * RotZ(d.z * kDegToRad);
}

// Scale acts first and translation last. With t = (10, 0, 0), a z angle of 90 and scale 2, the
// point (1, 0, 0) goes to (2, 0, 0), then (0, 2, 0), then (10, 2, 0).
Mat4 Mat4::TRS(Vec3 t, Vec3 e, Vec3 s) { return Translation(t) * RotationEuler(e) * Scale(s); }

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
  // Looks down +z (left-handed view space, as the world camera does); maps z to 0..1.
  Mat4 r;
  // The cotangent of half the vertical angle: 90 degrees gives f = 1, so a point at height y = z
  // lands on the top edge, y = 1, after the divide.
  float f = 1.0f / std::tan(fovYDegrees * kDegToRad / 2);
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = zFar / (zFar - zNear);
  r.at(2, 3) = -zNear * zFar / (zFar - zNear);
  // Copies view z into w, so TransformPoint's divide shrinks distant points. It also completes the
  // depth mapping: z = zNear gives 0 / zNear = 0, and z = zFar gives zFar / zFar = 1.
  r.at(3, 2) = 1;
  r.at(3, 3) = 0;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
      r.at(row, col) = s;
    }
  return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
  float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
  float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
  float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
  float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  // Affine matrices leave w at 1 and skip the divide. A w of 0, such as a point in the camera
  // plane under Perspective, has no finite image, so the undivided values are returned.
  if (w != 1 && w != 0) return {x / w, y / w, z / w};
  return {x, y, z};
}

Vec3 Mat4::TransformVector(Vec3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

// Fills inv with the signed cofactors, already transposed (the adjugate), then divides by the
// determinant. The indices are those of the flat array m, so a[4] is row 0, column 1.
Mat4 Mat4::Inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first four array entries, reusing the cofactors computed above.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // Only an exact zero counts as singular; a tiny determinant still divides and gives very large
  // entries.
  if (det == 0) return r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace engine
