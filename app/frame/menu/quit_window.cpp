/*
 * Builds a confirmation window on the standard frame: the panel shrinks to a strip that carries
 * the title, and a row with two labelled buttons follows it in the window's vertical layout.
 */
#include "app/frame/menu/quit_window.h"

namespace app {
namespace {
std::shared_ptr<ButtonElement> LabelledButton(const std::string& id, const std::string& picture, const std::string& label) {
  auto b = std::make_shared<ButtonElement>(id);
  b->SetSpriteName(picture);
  b->textElement()->SetText(label);
  b->textElement()->SetFontSize(84);
  b->textElement()->SetFontStyle(engine::FontStyle::Bold);
  return b;
}
}  // namespace

QuitWindow::QuitWindow(const std::string& titleText) : MyWindowElement(kId, titleText) {
  // Only the header with the title shows above the two buttons.
  bulletin->SetSize({1005, 100});
  // Alpha 0 makes the panel itself invisible; it stays in place as the parent of the header.
  bulletin->SetColor({1, 1, 1, 0});
  close->SetActive(false);

  buttonsLayout = std::make_shared<LayoutElement>("Buttons Layout", LayoutElement::Layout::Horizontal);
  buttonsLayout->SetSize({1005, 216});
  buttonsLayout->horizontalLayout->spacing = 10;
  buttonsLayout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  buttonsLayout->SetParent(*layout);

  okButton = LabelledButton("Ok Button", "Textures/Buttons/button_bg_small_red", "YES");
  // okAction is read at the tap, so the caller may set it after construction; while it is empty
  // the tap does nothing. Closing the window is left to the action.
  okButton->onClick().AddListener([this] {
    if (okAction) okAction();
  });
  okButton->SetParent(*buttonsLayout);
  cancelButton = LabelledButton("Cancel Button", "Textures/Buttons/button_bg_small", "NO");
  cancelButton->onClick().AddListener([this] {
    if (cancelAction) cancelAction();
  });
  cancelButton->SetParent(*buttonsLayout);
}

}  // namespace app
