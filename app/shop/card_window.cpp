/*
 * Collects an e-mail address typed twice and a phone number, and sends them with the card's id to
 * redeem it. A change to a field goes through UpdateButton, which decides whether Submit can be
 * tapped, while the end of an edit goes through CheckEmail, which only colours the addresses.
 * SubmitTap locks the form until the answer is back. Success replaces this window with
 * CardSuccessWindow; a failure unlocks it for another try.
 */
#include "app/shop/card_window.h"

#include "app/frame/currency_element.h"
#include "app/frame/root_scene.h"
#include "app/net/client.h"
#include "app/platform/weak.h"
#include "app/ui/my_behaviour.h"
#include "app/shop/card_success_window.h"
#include "app/shop/shop_ui.h"
#include "app/ui/default.h"
#include "app/ui/layout_element.h"

namespace app {

namespace {

std::string TextOf(const InputFieldElement& input) { return input.inputField->text(); }

// A picture with its label on the lower part.
std::shared_ptr<ImageElement> LabelledImage(const std::string& id, const std::string& picture, const std::string& text,
                                            engine::Color color) {
  auto image = std::make_shared<ImageElement>(id, picture);
  auto label = shopui::Label("Text", text, 48, engine::TextAnchor::MiddleCenter, color);
  label->SetAnchor({0.5f, 0.21875f});
  label->SetSize({250, 60});
  label->SetParent(*image);
  return image;
}

}  // namespace

// The window keeps its own copy of the card, so the caller's record may go away while the form is
// open. A card without a name gets an empty title.
CardWindow::CardWindow(const ShopCard& card) : MyWindowElement("CardWindow", card.name.value_or("")), mCard(card) {
  bulletin->SetSize({1005, 1128});
  AddCurrencyLayout();

  auto desc = shopui::Label("Desc", "Please enter your real email and phone number", 48,
                            engine::TextAnchor::MiddleCenter, Default::mainTextColor);
  desc->SetAnchor({0.13134328f, 0.5767196f}, {0.8686567f, 0.5767196f});
  desc->rectTransform().SetSizeDelta({0, 160});
  desc->SetParent(*bulletin);

  // The three anchors lie about 0.148 apart, which is 167 units on a board 1128 high, so fields
  // 132 high leave gaps of about 35.
  emailInput = AddInput(0.43386242f, "Enter your email");
  confirmEmailInput = AddInput(0.2857143f, "Confirm your email");
  phoneInput = AddInput(0.13756613f, "Input your phone number");
  emailInput->SetContentType(engine::InputField::ContentType::EmailAddress);
  confirmEmailInput->SetContentType(engine::InputField::ContentType::EmailAddress);
  // Each listener passes the new text of its own field and reads the other two, so UpdateButton
  // judges all three together. It uses submit without a test, so no text may be set before the
  // button is created below.
  emailInput->onValueChanged().AddListener(
      [this](const std::string& v) { UpdateButton(v, TextOf(*confirmEmailInput), TextOf(*phoneInput)); });
  confirmEmailInput->onValueChanged().AddListener(
      [this](const std::string& v) { UpdateButton(TextOf(*emailInput), v, TextOf(*phoneInput)); });
  phoneInput->onValueChanged().AddListener(
      [this](const std::string& v) { UpdateButton(TextOf(*emailInput), TextOf(*confirmEmailInput), v); });
  for (auto* input : {emailInput.get(), confirmEmailInput.get(), phoneInput.get()})
    input->onEndEdit().AddListener([this](const std::string&) { CheckEmail(); });

  submit = std::make_shared<ButtonElement>("Submit");
  submit->SetSpriteName("Textures/Buttons/button_submit");
  submit->SetAnchor({0.5f, 0.5f});
  submit->SetInteractable(false);
  submit->onClick().AddListener([this] { SubmitTap(); });
  submit->SetParent(*layout);
}

void CardWindow::AddCurrencyLayout() {
  auto row = std::make_shared<LayoutElement>("Card Currency Layout", LayoutElement::Layout::Horizontal);
  row->SetAnchor({0, 0.7619048f}, {1, 0.7619048f});
  row->rectTransform().SetSizeDelta({0, 0});
  row->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  row->horizontalLayout->spacing = 48;
  // The pictures keep their own sizes and stand together in the middle, 48 apart; with expansion
  // on, the row's spare width would be shared out between them.
  row->horizontalLayout->childControlWidth = row->horizontalLayout->childControlHeight = false;
  row->horizontalLayout->childForceExpandWidth = row->horizontalLayout->childForceExpandHeight = false;
  row->SetParent(*bulletin);
  LabelledImage("Currency", "Textures/card_currency", "-" + CurrencyElement::GetCurrencyText(mCard.cost),
                Default::currencyTextColor)
      ->SetParent(*row);
  std::make_shared<ImageElement>("Arrow", "Textures/card_arrow")->SetParent(*row);
  LabelledImage("Money", "Textures/card_money", shopui::Money(mCard.symbol, mCard.count), Default::mainTextColor)
      ->SetParent(*row);
}

std::shared_ptr<InputFieldElement> CardWindow::AddInput(float anchorY, const std::string& placeholder) {
  auto input = std::make_shared<InputFieldElement>("Input");
  input->SetSpriteName("Textures/input_bg_small");
  input->SetAnchor({0.08358209f, anchorY}, {0.9164179f, anchorY});
  input->rectTransform().SetSizeDelta({0, 132});
  input->SetAlignment(engine::TextAnchor::MiddleCenter);
  input->SetInnerEdgeInsets(0, 3.0f * ElementDefault::scale, 0, 0);
  input->SetFontSize(48);
  input->SetFontStyle(engine::FontStyle::Bold);
  input->SetTextColor(Default::mainTextColor);
  input->SetPlaceholderColor(Default::mainPlaceholderColor);
  input->SetPlaceholder(placeholder);
  input->SetLineType(engine::InputField::LineType::SingleLine);
  input->SetParent(*bulletin);
  return input;
}

bool CardWindow::emailAvailable() const {
  const std::string email = TextOf(*emailInput);
  return !email.empty() && email == TextOf(*confirmEmailInput);
}

// Runs when an edit ends rather than at each key, so a second address is not marked while it is
// still being typed.
void CardWindow::CheckEmail() {
  // With one address missing there is nothing to compare, and both colours stay as they were.
  if (TextOf(*emailInput).empty() || TextOf(*confirmEmailInput).empty()) return;
  const engine::Color color = emailAvailable() ? Default::mainTextColor : Default::mainTextErrorColor;
  emailInput->SetTextColor(color);
  confirmEmailInput->SetTextColor(color);
}

void CardWindow::UpdateButton(const std::string& email, const std::string& confirmEmail, const std::string& phone) {
  // The addresses are compared exactly: a difference of one capital letter keeps the button off,
  // and so does an empty phone field.
  submit->SetInteractable(!email.empty() && !confirmEmail.empty() && !phone.empty() && email == confirmEmail);
}

void CardWindow::SubmitTap() {
  if (mLockButtons) return;
  engine::Log::Info("Submit button tap");
  mLockButtons = true;
  // On the global host: the redemption finishes even if the shop closes meanwhile.
  Weak<CardWindow> alive(this);
  Client::only(RootScene::myBehaviour)
      .ShopCard(mCard.id, TextOf(*emailInput), TextOf(*phoneInput), [alive](bool success) {
        CardWindow* self = alive.get();
        if (!self) return;
        // The lock goes before the outcome is looked at, so a refused form can be sent again.
        self->mLockButtons = false;
        if (!success) return;  // the client has shown why; the form stays as it was
        // Dismissing may drop the last reference to the window, so self is not used after this
        // line.
        RootScene::DismissWindow(std::static_pointer_cast<WindowElement>(self->shared_from_this()));
        RootScene::ShowWindow(std::make_shared<CardSuccessWindow>());
      });
}

}  // namespace app
