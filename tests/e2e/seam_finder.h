#pragma once
// Finds thin seams in a picture: a row (or column) of pixels that is darker or lighter than
// the rows on both sides of it while those two agree, as a software triangle filler leaves
// where the pieces of a large triangle meet. Real art has no such one-pixel lines longer than
// a few pixels (text strokes are short, borders are wider and antialiased).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace e2e {

struct Seam {
  bool horizontal = true;
  int at = 0;         // the row (or column)
  int from = 0;       // where along it the line starts
  int length = 0;     // 0: no seam
  std::string ToString() const {
    return std::string(horizontal ? "row " : "column ") + std::to_string(at) + " from " + std::to_string(from) +
           ", " + std::to_string(length) + " pixels";
  }
};

// rgba: width * height * 4 bytes, row 0 at the top.
inline Seam LongestSeam(const uint8_t* rgba, int width, int height, int threshold = 24) {
  auto lum = [&](int x, int y) {
    const uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
    return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
  };
  auto seamy = [&](int a, int mid, int b) {
    return std::abs(a - b) < threshold / 2 &&
           ((mid - a > threshold && mid - b > threshold) || (a - mid > threshold && b - mid > threshold));
  };
  Seam best;
  for (int horizontal = 1; horizontal >= 0; --horizontal) {
    const int lines = horizontal ? height : width, along = horizontal ? width : height;
    for (int l = 1; l + 1 < lines; ++l) {
      int run = 0;
      for (int i = 0; i <= along; ++i) {
        bool s = false;
        if (i < along)
          s = horizontal ? seamy(lum(i, l - 1), lum(i, l), lum(i, l + 1)) : seamy(lum(l - 1, i), lum(l, i), lum(l + 1, i));
        if (s) {
          ++run;
          continue;
        }
        if (run > best.length) best = {horizontal == 1, l, i - run, run};
        run = 0;
      }
    }
  }
  return best;
}

}  // namespace e2e
