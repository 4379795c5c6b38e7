#pragma once
// The invitations page: the player's own code to copy or share, the field to enter a friend's
// code (only until one has been entered) and the way to the list of friends who entered the
// player's code. The whole page scrolls.
#include <memory>
#include <vector>

#include "app/frame/my_scene.h"
#include "app/ui/button_element.h"
#include "app/ui/image_element.h"
#include "app/ui/input_field_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/scroll_view_element.h"

namespace app {

class InviteScene : public MyScene {
 public:
  static constexpr const char* kSceneName = "InviteScene";
  static constexpr const char* kSmallBulletin = "Textures/invite_bulletin_small";
  static constexpr const char* kLargeBulletin = "Textures/invite_bulletin_large";

  std::shared_ptr<ScrollViewElement> scrollView;
  std::shared_ptr<ButtonElement> submit;      // only for a player without an inviter
  std::shared_ptr<InputFieldElement> input;   // the same
  std::shared_ptr<ImageElement> bulletin;
  std::shared_ptr<LayoutElement> bulletinLayout;
  std::vector<ElementPtr> inviteElements;  // the entry block, removed once a code is accepted
  bool mLockButtons = false;

  void LoadUI() override;
  void OnStart() override;
  void BackTap() override;

  void CopyCodeTap();
  void ShareCodeTap();
  void SubmitTap();
  void InviteListTap();

  // The sum of the heights of the content's direct children.
  float ContentHeight() const;

 private:
  void BuildHeader(float w);
  void BuildBulletin(float w);
  void BuildEntryBlock(float w);
  void FitContent();
};

}  // namespace app
