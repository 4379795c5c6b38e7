#include "app/frame/menu/feedback_window.h"

#include "app/frame/root_scene.h"
#include "app/frame/toast.h"
#include "app/net/client.h"
#include "app/ui/default.h"

namespace app {

FeedbackWindow::FeedbackWindow() : MyWindowElement(kId, "Feedback") {
  bulletin->SetSize({1005, 900});

  inputField = std::make_shared<InputFieldElement>("InputField");
  inputField->SetAnchor({0, 0}, {1, 1});
  inputField->SetEdgeInsets(60, 60, 60, 173);
  inputField->SetBgColor(Default::textBgColor);
  inputField->SetOutlineColor(Default::textBgBorderColor);
  inputField->SetOutLine({3, 3});
  inputField->SetRadius(24);
  inputField->SetFontSize(48);
  inputField->SetFontStyle(engine::FontStyle::Bold);
  inputField->SetTextColor(Default::mainTextColor);
  inputField->SetPlaceholder("Please enter your suggestion");
  inputField->SetPlaceholderColor(Default::mainPlaceholderColor);
  inputField->SetAlignment(engine::TextAnchor::UpperLeft);
  // The text wraps over several lines; the return key ends the edit.
  inputField->SetLineType(engine::InputField::LineType::MultiLineSubmit);
  inputField->SetParent(*bulletin);

  submit = std::make_shared<ButtonElement>("Submit");
  submit->SetAnchor({0.5f, 0.5f});
  submit->SetSpriteName("Textures/Buttons/button_submit");
  submit->SetInteractable(false);
  submit->onClick().AddListener([this] { SubmitTap(); });
  submit->SetParent(*layout);

  std::weak_ptr<int> alive = mAlive;
  inputField->onValueChanged().AddListener([this, alive](const std::string& text) {
    if (alive.expired()) return;
    submit->SetInteractable(!text.empty());
  });
}

void FeedbackWindow::SubmitTap() {
  if (mLockButtons) return;
  engine::Log::Info("Commit button tap");
  mLockButtons = true;
  std::weak_ptr<int> alive = mAlive;
  auto self = std::static_pointer_cast<WindowElement>(shared_from_this());
  std::weak_ptr<WindowElement> weakSelf = self;
  Client::only(RootScene::myBehaviour).Feedback(inputField->inputField->text(), [this, alive, weakSelf](bool success) {
    if (alive.expired()) return;
    mLockButtons = false;
    if (!success) return;
    if (auto window = weakSelf.lock()) RootScene::DismissWindow(window);
    Toast::ShowToast("Sent successfully", 2);
  });
}

}  // namespace app
