/*
 * Lets the player type a friend's code in a window that shows the reward beside a gem. The
 * constructor builds the board from the text down to the field and the OK button, then hands field
 * and button together to WireCodeField. OkTap sends one code at a time, guarded by mLockButtons,
 * and the answer either closes the window or leaves it open for another try.
 */
#include "app/shop/invitation_window.h"

#include "app/frame/root_scene.h"
#include "app/net/client.h"
#include "app/platform/weak.h"
#include "app/shop/invite_texts.h"
#include "app/ui/default.h"
#include "app/ui/image_element.h"
#include "app/ui/layout_element.h"
#include "app/ui/text_element.h"

namespace app {

InvitationWindow::InvitationWindow() : MyWindowElement("InvitationWindow", "Invitation Code") {
  bulletin->SetSize({1005, 636});

  auto desc = std::make_shared<TextElement>("Desc");
  desc->SetAnchor({0, 0.6933962f}, {1, 0.6933962f});
  desc->SetEdgeInsets(0, 0, 0, 0);
  desc->SetSize({0, 80});
  desc->SetAlignment(engine::TextAnchor::UpperCenter);
  desc->SetColor(Default::mainTextColor);
  desc->SetFontSize(48);
  desc->SetFontStyle(engine::FontStyle::Bold);
  desc->SetText("Input the invitation Code");
  desc->SetParent(*bulletin);

  auto currencyLayout = std::make_shared<LayoutElement>("CurrencyLayout", LayoutElement::Layout::Horizontal);
  currencyLayout->SetAnchor({0, 0.5f}, {1, 0.5f});
  currencyLayout->SetEdgeInsets(0, 0, 0, 0);
  currencyLayout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  currencyLayout->horizontalLayout->spacing = 18;
  currencyLayout->SetParent(*bulletin);
  auto gem = std::make_shared<ImageElement>("Currency", "Textures/currency_36");
  gem->SetParent(*currencyLayout);
  auto count = std::make_shared<TextElement>("Count");
  count->SetAlignment(engine::TextAnchor::MiddleLeft);
  count->SetFontSize(72);
  count->SetFontStyle(engine::FontStyle::Bold);
  count->SetColor(Default::currencyTextColor);
  // What entering a code pays, as the server says it, so the offer matches the reward.
  const int32_t reward = invite::CodeReward();
  // A reward of 250 is shown as x250; zero or less falls back to the default and shows x100.
  count->SetText("x" + std::to_string(reward > 0 ? reward : kDefaultCodeReward));
  count->SetFitSize({TextElement::kFitToText, 100});
  count->SetParent(*currencyLayout);

  input = std::make_shared<InputFieldElement>("Input");
  invite::SetUpCodeField(*input, "Textures/input_bg_small");
  input->SetAnchor({0.08358209f, 0.24528302f}, {0.9164179f, 0.24528302f});
  input->SetEdgeInsets(0, 0, 0, 0);
  input->SetSize({0, 132});
  input->SetParent(*bulletin);

  ok = std::make_shared<ButtonElement>("OK");
  ok->SetSpriteName("Textures/Buttons/button_bg_small");
  ok->textElement()->SetFontSize(84);
  ok->textElement()->SetFontStyle(engine::FontStyle::Bold);
  ok->textElement()->SetText("OK");
  ok->SetAnchor({0.5f, 0.5f});
  // Nothing else in this class enables the button; it is passed to WireCodeField with the field
  // once both are built.
  ok->SetInteractable(false);
  ok->onClick().AddListener([this] { OkTap(); });
  ok->SetParent(*layout);
  invite::WireCodeField(*input, *ok);
}

void InvitationWindow::OkTap() {
  // A second tap while the first code is on its way would only be refused as a repeat.
  if (mLockButtons || !input) return;
  engine::Log::Info("Ok button tap");
  mLockButtons = true;
  Weak<InvitationWindow> weak(this);
  Client::only(RootScene::myBehaviour).InvitationCodeInput(input->inputField->text(), [this, weak](bool success, int32_t) {
    // The request runs on the global host and can outlive the window, so the weak handle is tested
    // before the raw this is used.
    if (!weak) return;
    // Unlocking comes first, for both outcomes, so a refused code can be corrected and sent again.
    mLockButtons = false;
    if (success) RootScene::DismissWindow(std::static_pointer_cast<WindowElement>(shared_from_this()));
  });
}

}  // namespace app
