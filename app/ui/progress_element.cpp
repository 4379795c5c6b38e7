/*
 * Stacks a foreground on a background and hides its right part with mask padding.
 */
#include "app/ui/progress_element.h"

namespace app {

ProgressElement::ProgressElement(const std::string& id, const std::string& bg, const std::string& fg)
    : ImageElement(id, bg) {
  rectMask = AddComponent<engine::RectMask2D>();
  shapeMask = AddComponent<engine::Mask>();
  shapeMask->showMaskGraphic = true;
  progressFg = std::make_shared<ImageElement>("fg", fg);
  progressFg->SetParent(*this);
}

// At width 200 and percent 0.25 the right padding is 150, leaving 50 visible.
void ProgressElement::SetProgress(float percent) { rectMask->SetPadding(0, 0, (1 - percent) * size().x, 0); }

}  // namespace app
