/*
 * Draws one day of the cycle from the check-in status held in UserConfig. StateOf compares the day
 * with the number of days collected, and the resulting state picks both the picture and the text
 * colours through LookOf. The status is read once, in the constructor, so an element doesn't
 * follow later changes and has to be built anew.
 */
#include "app/prizes/checkin_element.h"

#include <array>

#include "app/net/session_config.h"

namespace app {
namespace {

struct Look {
  const char* sprite;
  engine::Color titleColor;
  engine::Color countColor;
};

// Future leaves the switch and shares the final return, which also gives a result for a value
// outside the enum.
Look LookOf(CheckinElement::State state) {
  switch (state) {
    case CheckinElement::State::Past:
      return {"past", engine::Color::FromRgb255(0xEB, 0xEB, 0xEB), engine::Color::FromRgb255(0x72, 0x72, 0x72)};
    case CheckinElement::State::Today:
      return {"now", engine::Color::FromRgb255(0xCD, 0x87, 0x00), engine::Color::FromRgb255(0xCD, 0x87, 0x00)};
    case CheckinElement::State::Future:
      break;
  }
  return {"future", engine::Color::FromRgb255(0xD9, 0xEB, 0xFF), engine::Color::FromRgb255(0x25, 0x6F, 0xC5)};
}

// A 48-point line needs more than 48 units: a shorter box would cut the text off.
constexpr float kLineHeight = 60;

// Sized by kDays, so a longer list won't compile, but a shorter one would leave null pointers at
// the end.
const std::array<const char*, CheckinElement::kDays> kDayWords = {"one", "two", "three", "four", "five", "six", "seven"};

}  // namespace

// The count of collected days is also the zero-based index of today. With 2 collected, days 0 and
// 1 are Past, 2 is Today and the rest Future; with 7, every day is Past.
CheckinElement::State CheckinElement::StateOf(int32_t i, int32_t checkinDays) {
  if (i < checkinDays) return State::Past;
  return i == checkinDays ? State::Today : State::Future;
}

// Day 6 in state Today gives "Textures/CheckinWindow/now_7", and day 2 gives the same path without
// "_7".
std::string CheckinElement::Sprite(int32_t i, State s) {
  return std::string("Textures/CheckinWindow/") + LookOf(s).sprite + (i == kDays - 1 ? "_7" : "");
}

std::optional<int32_t> CheckinElement::AmountOf(int32_t i) {
  // By the record's own day: a status that skips a day leaves that day blank rather than
  // shifting the amounts after it onto the wrong days.
  for (const auto& record : UserConfig::checkinList)
    if (record.day == i) return record.currency;
  return std::nullopt;
}

CheckinElement::CheckinElement(int32_t i)
    : ImageElement("Day_" + std::to_string(i + 1)), index(i), state(StateOf(i, UserConfig::checkinDays)) {
  SetSpriteName(Sprite(i, state));
  const Look look = LookOf(state);

  title = std::make_shared<TextElement>("Title");
  title->SetAnchor({0, 1}, {1, 1});
  title->SetPivot({0.5f, 1});
  title->SetEdgeInsets(0, 0, 0, 0);
  title->SetSize({0, kLineHeight});
  title->SetLocalPosition(engine::Vec2{0, -6});
  title->SetFontSize(48);
  title->SetAlignment(engine::TextAnchor::UpperCenter);
  title->SetColor(look.titleColor);
  // The range check keeps a bad index from reading outside the word table; the title is then
  // blank.
  title->SetText(i >= 0 && i < kDays ? kDayWords[static_cast<size_t>(i)] : "");
  title->SetParent(*this);

  count = std::make_shared<TextElement>("Count");
  count->SetAnchor({0, 0}, {1, 0});
  count->SetPivot({0.5f, 0});
  count->SetEdgeInsets(0, 0, 0, 0);
  count->SetSize({0, kLineHeight});
  count->SetLocalPosition(engine::Vec2{0, 18});
  count->SetFontSize(48);
  count->SetAlignment(engine::TextAnchor::LowerCenter);
  count->SetColor(look.countColor);
  auto amount = AmountOf(i);
  count->SetText(amount ? std::to_string(*amount) : "");
  count->SetParent(*this);
}

}  // namespace app
