#include "app/ui/content_mode_behaviour.h"

#include <cmath>

#include "app/ui/default.h"

namespace app {

void ContentModeBehaviour::tranformer() {
  auto* image = node().GetComponent<engine::Image>();
  if (!image || !image->sprite() || !image->sprite()->texture()) return;
  engine::Vec2 ref = Default::referenceResolution;
  if (auto* scaler = node().GetComponentInParent<engine::CanvasScaler>()) ref = scaler->referenceResolution;
  const float W = ref.x, H = ref.y;
  const float w = static_cast<float>(image->sprite()->texture()->width());
  const float h = static_cast<float>(image->sprite()->texture()->height());
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return;
  engine::Vec2 size;
  if (W / H < w / h) {
    // Wider than the screen: full height, cropped left and right.
    size.y = std::ceil(H);
    size.x = std::ceil(size.y / h * w);
  } else {
    size.x = std::ceil(W);
    size.y = std::ceil(size.x / w * h);
  }
  // Centred on its parent, whatever anchors the screen gave it: the size is the whole size.
  auto& rt = node().rectTransform();
  rt.SetAnchorMin({0.5f, 0.5f});
  rt.SetAnchorMax({0.5f, 0.5f});
  rt.SetSizeDelta(size);
}

}  // namespace app
