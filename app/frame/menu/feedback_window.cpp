/*
 * Builds a text field and a submit button, and sends the text through Client. The button follows
 * the field's content, while mLockButtons covers the time a request is under way. Success closes
 * the window and shows a toast; failure leaves it open with the text intact for another try.
 */
#include "app/frame/menu/feedback_window.h"

#include "app/frame/root_scene.h"
#include "app/frame/toast.h"
#include "app/platform/weak.h"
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
  // Off at first because the field starts empty and the listener below runs only on a change.
  submit->SetInteractable(false);
  submit->onClick().AddListener([this] { SubmitTap(); });
  submit->SetParent(*layout);

  // The field is this window's own child: its listener goes with the window.
  inputField->onValueChanged().AddListener([this](const std::string& text) {
    submit->SetInteractable(!text.empty());
  });
}

void FeedbackWindow::SubmitTap() {
  // Drops further taps until the answer arrives, so one text is not sent twice.
  if (mLockButtons) return;
  engine::Log::Info("Commit button tap");
  mLockButtons = true;
  Weak<FeedbackWindow> alive(this);
  Client::only(RootScene::myBehaviour).Feedback(inputField->inputField->text(), [this, alive](bool success) {
    // The window may be gone when the answer comes; this test must precede each use of a member.
    if (!alive) return;
    mLockButtons = false;
    if (!success) return;
    RootScene::DismissWindow(std::static_pointer_cast<WindowElement>(shared_from_this()));
    Toast::ShowToast("Sent successfully", 2);
  });
}

}  // namespace app
