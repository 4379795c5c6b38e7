#pragma once
// The redemption form of one gift card: what it costs and what it is worth, the e-mail
// address twice and a phone number. Submit is offered only while the form is complete and
// both addresses are the same; a refused redemption leaves the form as it was.
#include <memory>
#include <string>

#include "app/frame/my_window_element.h"
#include "app/net/records.h"
#include "app/ui/input_field_element.h"

namespace app {

class CardWindow : public MyWindowElement {
 public:
  explicit CardWindow(const ShopCard& card);

  ShopCard mCard;
  std::shared_ptr<InputFieldElement> emailInput;
  std::shared_ptr<InputFieldElement> confirmEmailInput;
  std::shared_ptr<InputFieldElement> phoneInput;
  std::shared_ptr<ButtonElement> submit;
  bool mLockButtons = false;

  // The e-mail is given and typed the same both times (case counts).
  bool emailAvailable() const;
  // Marks both e-mail fields in the error colour while they differ.
  void CheckEmail();
  void UpdateButton(const std::string& email, const std::string& confirmEmail, const std::string& phone);
  void SubmitTap();

 private:
  std::shared_ptr<InputFieldElement> AddInput(float anchorY, const std::string& placeholder);
  void AddCurrencyLayout();
};

}  // namespace app
