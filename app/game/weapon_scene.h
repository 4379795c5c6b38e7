#pragma once
// The knife choice: a large preview under a halo, a grid of every knife, a button that buys a
// random knife for gems and, when videos are allowed, one that earns gems by a video. Only an
// owned knife (or knife 0) becomes the knife the game throws; any other is only previewed.
#include <memory>
#include <vector>

#include "app/frame/my_scene.h"
#include "app/game/weapon_element.h"
#include "app/ui/button_element.h"
#include "app/ui/halo_element.h"
#include "app/ui/image_element.h"
#include "app/ui/layout_element.h"

namespace app {

class WeaponScene : public MyScene {
 public:
  static constexpr const char* kSceneName = "WeaponScene";
  static constexpr const char* kRandomPriceText = "2000";
  // The knife pictures are drawn for the game; the preview shows them larger.
  static constexpr float kPreviewScale = 1.6f;

  std::shared_ptr<ImageElement> weapon;
  std::vector<std::shared_ptr<WeaponElement>> weapons;
  std::shared_ptr<HaloElement> halo;
  std::shared_ptr<LayoutElement> grid;
  std::shared_ptr<SlotButtonTextElement> randomButton;
  std::shared_ptr<ButtonElement> earnButton;  // null when videos are not offered to this player
  int32_t mLastIndex = 0;
  bool mLockButtons = false;

  void LoadUI() override;
  void OnStart() override;
  void BackTap() override;

  void WeaponTap(int32_t index);
  void RandomTap();
  void EarnTap();

  // The grid's cell and spacing for a canvas of width w.
  static float CellSize(float w) { return w * 0.8f * 0.27f; }
  static float Spacing(float w);

 private:
  void BuildButtons(float c, float s, float w);
};

}  // namespace app
