#pragma once
// What the start-up scenes and the main menu share behind their content: the main
// background, the leaves falling over it and the animated logo.
#include <memory>

#include "app/ui/image_element.h"
#include "app/ui/skeleton_element.h"

namespace app {

// "Bg": the main background, filling the screen without distortion.
std::shared_ptr<ImageElement> AddMainBackground(RootElement& canvas);
// "UI Particle": leaves falling from above the top edge of `bg`.
void AddFallingLeaves(RootElement& bg);
// "Logo": the logo skeleton at its place above the middle of the screen (not yet playing).
std::shared_ptr<SkeletonElement> AddLogo(RootElement& canvas);

}  // namespace app
