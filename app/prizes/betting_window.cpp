/*
 * Edits a set of new stakes against the player's balance and the stakes already placed. The
 * constructor builds one tile per chosen number, then selects the lowest. Selecting a number sets
 * the slider's limits, and the slider and the text field each write their result into
 * mWillBettings for the selected number. Programmatic updates of either control use the calls
 * without notification, so neither sets off the other's handler. The OK button hands the whole map
 * to okAction and closes the window.
 */
#include "app/prizes/betting_window.h"

#include <algorithm>
#include <charconv>

#include "app/frame/root_scene.h"
#include "app/net/user.h"
#include "app/prizes/prize_ui.h"
#include "app/ui/default.h"
#include "app/ui/layout_element.h"

namespace app {
namespace {

// A whole number typed in the field; nothing for an empty field or anything else.
std::optional<int64_t> WholeNumber(const std::string& text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that doesn't fit, so the end check turns down "12a",
  // and ec catches a value too large for 64 bits. A leading minus does parse; the range check in
  // InputCurrencyTextIsSafe has to deal with it.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// The new stakes are copied, so edits stay in this window until OK. The placed stakes are shared
// with the caller, and a null pointer becomes an empty map so that later lookups need no null
// check.
BettingWindow::BettingWindow(const Stakes& willBettings, std::shared_ptr<Stakes> didBettings)
    : MyWindowElement("BettingWindow", "Confirm Number"),
      mDidBettings(didBettings ? std::move(didBettings) : std::make_shared<Stakes>()),
      mWillBettings(willBettings) {
  bulletin->SetSize({1005, 892});
  auto column = std::make_shared<LayoutElement>("Bulletin Layout", LayoutElement::Layout::Vertical);
  column->SetAnchor({0, 0}, {1, 1});
  column->SetEdgeInsets(0, 0, 0, 0);
  auto* v = column->verticalLayout;
  v->padding.top = 130;
  v->spacing = 36;
  v->childAlignment = engine::TextAnchor::UpperCenter;
  v->childControlWidth = v->childControlHeight = false;
  v->childForceExpandWidth = v->childForceExpandHeight = false;
  column->SetParent(*bulletin);

  prizeui::Label("Select Number", "Select number", 48, engine::TextAnchor::MiddleCenter, {870, 60},
                 Default::mainTextColor)
      ->SetParent(*column);

  auto scrollBg = std::make_shared<RadiusImageElement>("Scroll Bg");
  scrollBg->SetRadius(6);
  scrollBg->SetColor(prizeui::Hex("#D6ECFF"));
  scrollBg->SetSize({870, 168});
  scrollBg->SetParent(*column);
  numberScroll = std::make_shared<ScrollViewElement>("Number Scroll");
  numberScroll->SetAnchor({0, 0}, {1, 1});
  numberScroll->SetEdgeInsets(0, 0, 0, 0);
  numberScroll->SetHorizontal(true);
  numberScroll->SetVertical(false);
  numberScroll->SetShowHorizontalBar(false);
  numberScroll->SetParent(*scrollBg);
  auto row = std::make_shared<LayoutElement>("Numbers", LayoutElement::Layout::Horizontal);
  row->SetAnchor({0, 0}, {1, 1});
  row->SetEdgeInsets(0, 0, 0, 0);
  row->horizontalLayout->childAlignment = engine::TextAnchor::MiddleLeft;
  row->horizontalLayout->childControlWidth = row->horizontalLayout->childControlHeight = false;
  row->horizontalLayout->childForceExpandWidth = row->horizontalLayout->childForceExpandHeight = false;
  row->SetParent(*numberScroll->content);
  // 1125 * 0.952 / 7 gives tiles 153 units wide. UpdateScrollViewContent repeats this figure, and
  // the two must stay equal or the scroll range won't match the row.
  const float side = 1125 * 0.952f / 7;
  for (const auto& [number, stake] : mWillBettings) {
    // The tile takes a zero-based index, while the stake maps are keyed by the number itself.
    auto element = std::make_shared<NumberElement>(number - 1);
    element->SetSize({side, side});
    // A lambda can't capture a structured binding before C++20, so the number is copied first.
    const int32_t n = number;
    element->onClick().AddListener([this, n] { ChangeCurrentNumber(n); });
    element->SetParent(*row);
    numberElements[number] = element;
  }
  UpdateScrollViewContent();
  UpdateNumbers();

  prizeui::Label("Bet Count", "Bet", 48, engine::TextAnchor::MiddleCenter, {870, 60}, Default::mainTextColor)
      ->SetParent(*column);

  auto countLayout = std::make_shared<LayoutElement>("Currency Count Layout", LayoutElement::Layout::Horizontal);
  countLayout->SetSize({870, 88});
  countLayout->horizontalLayout->spacing = 5;
  countLayout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  countLayout->horizontalLayout->childControlWidth = countLayout->horizontalLayout->childControlHeight = false;
  countLayout->horizontalLayout->childForceExpandWidth = countLayout->horizontalLayout->childForceExpandHeight = false;
  countLayout->SetParent(*column);
  auto gem = std::make_shared<ImageElement>("Currency", "Textures/currency_36");
  gem->SetRaycastTarget(false);
  gem->SetParent(*countLayout);
  prizeui::Label("X", "X", 66, engine::TextAnchor::MiddleCenter, {88, 88}, Default::mainTextColor)->SetParent(*countLayout);
  input = std::make_shared<InputFieldElement>("Input");
  input->SetRadius(6);
  input->SetSize({300, 84});
  input->SetBgColor(prizeui::Hex("#D6ECFF"));
  input->SetAlignment(engine::TextAnchor::MiddleCenter);
  input->SetFontSize(48);
  input->SetFontStyle(engine::FontStyle::Bold);
  input->SetTextColor(Default::mainTextColor);
  input->SetPlaceholderColor(Default::mainPlaceholderColor);
  input->SetContentType(engine::InputField::ContentType::IntegerNumber);
  input->SetLineType(engine::InputField::LineType::SingleLine);
  // The field's own events: the node holds these listeners, and the node dies with this window.
  input->onValueChanged().AddListener([this](const std::string& text) { InputChanged(text); });
  input->onEndEdit().AddListener([this](const std::string& text) { InputEnded(text); });
  input->SetParent(*countLayout);

  prizeui::Spacer("Slider Gap", {10, 10})->SetParent(*column);
  slider = std::make_shared<SliderElement>("Slider");
  slider->SetSize({872, 12});
  slider->SetRadius(6);
  slider->SetBgColor(prizeui::Hex("#D6ECFF"));
  slider->SetIndicatorColor(Default::mainTextColor);
  slider->SetIndicatorSpriteName("Textures/slider_indicator");
  slider->onValueChanged().AddListener([this](float value) { SliderMoved(value); });
  slider->SetParent(*column);

  okButton = std::make_shared<ButtonElement>("OK");
  okButton->SetSpriteName("Textures/Buttons/button_bg_small");
  okButton->textElement()->SetText("OK");
  okButton->textElement()->SetFontSize(84);
  okButton->textElement()->SetFontStyle(engine::FontStyle::Bold);
  okButton->onClick().AddListener([this] { OkTap(); });
  okButton->SetParent(*layout);

  // This must come after the input and the slider exist, because selecting a number writes to
  // both. The map is ordered, so its first key is the lowest number. With an empty map nothing is
  // selected and mCurrentNumber stays 0.
  if (!mWillBettings.empty()) ChangeCurrentNumber(mWillBettings.begin()->first);
}

// Returns 0 for a number without a placed stake. Callers that must tell "none" from an amount
// check the map with count.
int64_t BettingWindow::Did(int32_t number) const {
  auto it = mDidBettings->find(number);
  return it == mDidBettings->end() ? 0 : it->second;
}

int64_t BettingWindow::Others(int32_t number) const {
  int64_t sum = 0;
  for (const auto& [n, stake] : mWillBettings)
    if (n != number) sum += stake;
  return sum;
}

// Takes the whole stake, not just the new part. A notification from here would run SliderMoved and
// store a stake the player never entered.
void BettingWindow::ShowStake(int64_t stake) {
  input->inputField->SetTextWithoutNotify(std::to_string(stake));
  input->SetTextColor(Default::mainTextColor);
  const float span = slider->max() - slider->min();
  // The inner slider works from 0 to 1, so the stake is scaled: with limits 100 and 1100, a stake
  // of 600 lands at 0.5. If the limits are equal or crossed, the knob rests at 0 and nothing is
  // divided by zero.
  const float t = span > 0 ? (static_cast<float>(stake) - slider->min()) / span : 0.0f;
  slider->slider->SetValueWithoutNotify(std::clamp(t, 0.0f, 1.0f));
}

// The limits are worked out only here. That is enough while the number stays selected, since the
// controls change this number's stake alone and Others(number) leaves it out.
void BettingWindow::ChangeCurrentNumber(int32_t number) {
  mCurrentNumber = number;
  for (auto& [n, element] : numberElements) element->SetSelected(n == number);
  const bool staked = mDidBettings->count(number) > 0;
  const int64_t did = Did(number);
  // A placed stake can't be lowered, so it becomes the floor; a fresh number starts at kMinStake.
  const int64_t minimum = staked ? did : kMinStake;
  // The placed part counts as already taken from the balance, so it is added back to get a whole
  // stake. With a balance of 5000, 300 placed here and 1000 new on other numbers, the limit is
  // 4300.
  const int64_t maximum =
      std::max<int64_t>(0, std::min<int64_t>(int64_t{User::only().currency} + did - Others(number), kMaxStake));
  slider->SetMin(static_cast<float>(minimum));
  slider->SetMax(static_cast<float>(maximum));
  // With a balance of 50 and nothing placed, the limits are 100 and 50, so the slider is switched
  // off.
  slider->SetEnabled(minimum <= maximum);
  auto will = mWillBettings.find(number);
  const int64_t shown = will != mWillBettings.end() ? will->second + did : did;
  ShowStake(shown);
}

// The lower bound is read from the slider, so the answer holds only for the number last passed to
// ChangeCurrentNumber. Both callers pass mCurrentNumber.
bool BettingWindow::InputCurrencyTextIsSafe(int32_t number, int64_t currency) const {
  const bool staked = mDidBettings->count(number) > 0;
  const int64_t did = Did(number);
  if (staked && currency < did) return false;
  if (currency < static_cast<int64_t>(slider->min())) return false;
  // The server takes at most this much on one number; more would only be refused there.
  if (currency > kMaxStake) return false;
  // Only the new part costs anything. With a balance of 5000, 300 placed here and 1000 on others,
  // 4300 needs exactly 5000 and passes, while 4301 fails.
  return int64_t{User::only().currency} >= currency + Others(number) - did;
}

void BettingWindow::SliderMoved(float value) {
  const int64_t v = static_cast<int64_t>(value);
  const int32_t n = mCurrentNumber;
  input->inputField->SetTextWithoutNotify(std::to_string(v));
  input->SetTextColor(Default::mainTextColor);
  // On a number with a placed stake only the increase is kept: 500 on the slider with 300 placed
  // stores 200. Back at the floor the entry is erased, but the tile stays, as tiles have their own
  // map.
  if (mDidBettings->count(n)) {
    const int64_t did = Did(n);
    if (v > did)
      mWillBettings[n] = static_cast<int32_t>(v - did);
    else
      mWillBettings.erase(n);
  } else {
    mWillBettings[n] = static_cast<int32_t>(v);
  }
  UpdateNumbers();
}

// Runs while the player types, so it only recolours the text; half-typed amounts never reach
// mWillBettings. Text that isn't a whole number leaves the colour as it was.
void BettingWindow::InputChanged(const std::string& text) {
  std::optional<int64_t> v = WholeNumber(text);
  if (!v) return;
  input->SetTextColor(InputCurrencyTextIsSafe(mCurrentNumber, *v) ? Default::mainTextColor : Default::mainTextErrorColor);
}

// Stores the amount once editing ends. Text that isn't a whole number leaves the earlier stake in
// place.
void BettingWindow::InputEnded(const std::string& text) {
  std::optional<int64_t> v = WholeNumber(text);
  if (!v) return;
  const int32_t n = mCurrentNumber;
  if (InputCurrencyTextIsSafe(n, *v)) {
    mWillBettings[n] = static_cast<int32_t>(*v - Did(n));
  } else {
    // A refused amount drops the new stake to 0. The zero entry adds nothing to Others and doesn't
    // mark the tile.
    mWillBettings[n] = 0;
  }
  UpdateNumbers();
}

void BettingWindow::UpdateScrollViewContent() {
  const float side = 1125 * 0.952f / 7;
  numberScroll->content->SetSize({side * static_cast<float>(numberElements.size()), 168});
}

void BettingWindow::UpdateNumbers() {
  for (auto& [n, element] : numberElements) {
    auto will = mWillBettings.find(n);
    // A placed stake marks the tile by itself; a new one must be above 0, because zero entries can
    // remain in the map.
    const bool stakes = mDidBettings->count(n) > 0 || (will != mWillBettings.end() && will->second > 0);
    element->SetBetStatus(stakes ? NumberElement::BetStatus::DidBet : NumberElement::BetStatus::NoBet);
  }
}

void BettingWindow::OkTap() {
  engine::Log::Info("OK button tap");
  // The shared pointer keeps the window alive while okAction runs and names this very window for
  // dismissal.
  auto self = std::static_pointer_cast<WindowElement>(shared_from_this());
  if (okAction) okAction(mWillBettings);
  RootScene::DismissWindow(self);
}

}  // namespace app
