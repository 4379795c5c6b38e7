// The redemption form, its submit, and the betting detour instead of it.
#include "app/frame/go_betting_window.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/shop/card_success_window.h"
#include "app/shop/card_window.h"
#include "app/ui/default.h"
#include "tests/app/shop/shop_fixture.h"

using namespace app;

namespace {

using shoptest::CardJson;

// Opens the redemption form through the shop's own buy button and checks when it can be submitted,
// what a submit sends and stores, and when the betting offer comes up instead. Text set from code
// and the end of an edit are separate steps here, because the submit button follows the text while
// the colours follow the end of an edit. Colours match when red, green and blue each differ by
// less than 0.001; alpha is not compared.
bool Same(engine::Color a, engine::Color b) {
  return std::fabs(a.r - b.r) < 1e-3 && std::fabs(a.g - b.g) < 1e-3 && std::fabs(a.b - b.b) < 1e-3;
}

class CardWindowTest : public shoptest::ShopTest {
 protected:
  // The shop with one card of `cost` gems, its form open.
  CardWindow* OpenForm(int cost = 20000) {
    // The card list has to be in place before the shop opens, as the shop builds its cards from
    // it.
    Answer("reward/list", 200, "[" + CardJson(7, "Amazon Gift Card", cost) + "]");
    shop = OpenShop(1);
    // One more than the cost keeps the balance out of the range in which the betting offer takes
    // the form's place.
    User::only().currency = cost + 1;
    shop->cards[0]->buyButton->button->onClick().Invoke();
    Frames(30);
    return FrontAs<CardWindow>();
  }
  // Sets the text without an edit session, so nothing that waits for the end of editing runs.
  static void Type(InputFieldElement& field, const std::string& text) { field.SetText(text); }
  static void EndEdit(InputFieldElement& field) {
    // The field is activated first so that there is an edit to end.
    field.inputField->ActivateInputField();
    field.inputField->DeactivateInputField();
  }
  ShopScene* shop = nullptr;
};

TEST_F(CardWindowTest, SubmitIsOfferedExactlyWhileTheFormIsCompleteAndTheAddressesMatch) {
  auto* form = OpenForm();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->title->text->text(), "Amazon Gift Card");
  EXPECT_FALSE(form->submit->button->interactable());
  struct Step {
    InputFieldElement* field;
    const char* text;
    bool submit;
  };
  // The steps build on each other: each changes one field and leaves the others as the earlier
  // steps set them.
  for (const Step& s : std::vector<Step>{{form->emailInput.get(), "ana@example.com", false},
                                        {form->confirmEmailInput.get(), "ana@example.com", false},  // no phone yet
                                        {form->phoneInput.get(), "5", true},
                                        {form->confirmEmailInput.get(), "ana@Example.com", false},  // case counts
                                        {form->confirmEmailInput.get(), "ana@example.com", true},
                                        {form->emailInput.get(), "", false}}) {
    Type(*s.field, s.text);
    EXPECT_EQ(form->submit->button->interactable(), s.submit) << s.text;
  }

  // The error colour shows when editing ends with the two addresses different.
  Type(*form->emailInput, "ana@example.com");
  Type(*form->confirmEmailInput, "ana@Example.com");
  // Different addresses alone do not change the colour while the edit has not ended.
  EXPECT_TRUE(Same(form->emailInput->text->text->color(), Default::mainTextColor));
  EndEdit(*form->confirmEmailInput);
  EXPECT_TRUE(Same(form->emailInput->text->text->color(), Default::mainTextErrorColor));
  EXPECT_TRUE(Same(form->confirmEmailInput->text->text->color(), Default::mainTextErrorColor));
  Frames(2);
  Shot("card_window_error");
  Type(*form->confirmEmailInput, "ana@example.com");
  // Ending the edit of the phone field compares the addresses as well, so the colour clears from
  // there too.
  EndEdit(*form->phoneInput);
  EXPECT_TRUE(Same(form->emailInput->text->text->color(), Default::mainTextColor));
  EXPECT_TRUE(Same(form->confirmEmailInput->text->text->color(), Default::mainTextColor));
  // An empty address field leaves the colours as they are.
  Type(*form->confirmEmailInput, "");
  Type(*form->emailInput, "x@y.z");
  EndEdit(*form->emailInput);
  EXPECT_TRUE(Same(form->emailInput->text->text->color(), Default::mainTextColor));
}

TEST_F(CardWindowTest, ARedemptionIsSentOnceAndConfirmedOnlyWhenAccepted) {
  auto* form = OpenForm();
  ASSERT_TRUE(form);
  Type(*form->emailInput, "ana@example.com");
  Type(*form->confirmEmailInput, "ana@example.com");
  Type(*form->phoneInput, "+1 555 0100");

  // Refused: the form stays as it was and can be sent again.
  Answer("reward/exchange", 400, R"({"code":"COINS.ARE.NOT.ENOUGH.TO.PAY"})");
  form->SubmitTap();
  // The lock is set within the tap itself, before any answer, and that is what stops a second tap.
  EXPECT_TRUE(form->mLockButtons);
  ASSERT_TRUE(Until([&] { return !form->mLockButtons; }));
  EXPECT_EQ(FrontWindow(), "CardWindow");
  EXPECT_EQ(form->emailInput->inputField->text(), "ana@example.com");
  EXPECT_EQ(form->phoneInput->inputField->text(), "+1 555 0100");

  // Accepted: a second tap while it is on its way sends nothing more.
  Answer("reward/exchange", 200, R"({"variation":-20000,"currentAmount":1})");
  // With the answer kept back, the second tap surely falls while the first request is still open.
  holdAnswers = true;
  form->SubmitTap();
  form->SubmitTap();
  Settle(5);
  holdAnswers = false;
  ASSERT_TRUE(Until([&] { return FrontWindow() == "Success"; }));
  // One request was refused and one accepted; the double tap added none.
  EXPECT_EQ(SeenAt("reward/exchange").size(), 2u);
  // The address is sent once; its confirmation stays in the form.
  EXPECT_EQ(OpenedLast("reward/exchange"),
            (Json{{"id", 7}, {"email", "ana@example.com"}, {"phone", "+1 555 0100"}}));
  // The balance is taken from the answer: 20001 - 20000 = 1.
  EXPECT_EQ(User::only().currency, 1);
  auto* success = FrontAs<CardSuccessWindow>();
  ASSERT_TRUE(success);
  EXPECT_EQ(success->title->text->text(), "Congratulations");
  EXPECT_FALSE(success->close->active());
  success->OkTap();
  Frames(2);
  EXPECT_EQ(FrontWindow(), "");
}

// The betting game instead of a card the player cannot afford, once a day.
TEST_F(CardWindowTest, TheBettingOfferTakesTheCardWindowsPlaceOnceADayWhenTheCardIsOutOfReach) {
  Answer("reward/list", 200, "[" + CardJson(7, "Amazon Gift Card", 20000) + "]");
  shop = OpenShop(1);
  GlobalConfig::betMinCurrency = 100;
  struct Case {
    int32_t balance;
    const char* window;
  };
  // Strictly between the betting minimum and the cost.
  for (const Case& c : std::vector<Case>{{100, "CardWindow"}, {20000, "CardWindow"}, {25000, "CardWindow"},
                                        {101, "Go Betting Window"}, {19999, "Go Betting Window"}}) {
    // The limits themselves, 100 and 20000, still open the form; 101 and 19999 are the nearest
    // balances inside the range that bring the offer.
    User::only().currency = c.balance;
    ShopCard card;
    card.id = 7;
    card.cost = 20000;
    shop->CardTap(card);
    Frames(1);
    EXPECT_EQ(FrontWindow(), c.window) << c.balance;
    // Closing the offer this way does not use it up for the day, so both 101 and 19999 can show
    // it.
    if (auto w = Front()) RootScene::DismissWindow(w);
    Frames(1);
  }

  // 5000 lies between the minimum of 100 and the cost of 20000, so the offer is due.
  User::only().currency = 5000;
  shop->cards[0]->buyButton->button->onClick().Invoke();
  Frames(30);
  auto* offer = FrontAs<GoBettingWindow>();
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->title->text->text(), "Insufficient gems");
  Shot("go_betting_window");
  offer->MoreTap();
  Frames(2);
  EXPECT_EQ(ActiveScene(), "BettingScene");
  // False means that the day's offer is gone, which happens when it is taken and not when it is
  // shown.
  EXPECT_FALSE(Cooldown::only().IsLukcyNumberShopCooldown());

  // Taken today: the same card now opens its form.
  shop = OpenShop(1);
  // The same balance as before, so only the offer already taken can make the difference.
  User::only().currency = 5000;
  shop->cards[0]->buyButton->button->onClick().Invoke();
  Frames(2);
  EXPECT_EQ(FrontWindow(), "CardWindow");
}

}  // namespace
