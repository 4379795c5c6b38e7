/*
 * Draws one number cell and keeps its colours in step with two independent facts, the bet status
 * and the selection. Both setters store their value and go through UpdateStatus, which works out
 * the colours afresh.
 */
#include "app/prizes/number_element.h"

#include "app/prizes/prize_ui.h"
#include "app/ui/default.h"

namespace app {

// The index counts from 0 and the shown number from 1, so index 0 is named "Number_1" and reads
// "1".
NumberElement::NumberElement(int32_t index) : StateButtonElement("Number_" + std::to_string(index + 1)), mIndex(index) {
  SetSpriteName("");  // the cell itself is a clear hit area
  bg = std::make_shared<RadiusImageElement>("Bg");
  bg->SetRadius(18);
  bg->SetAnchor({0.10784314f, 0.10784314f}, {0.89215686f, 0.89215686f});
  bg->SetEdgeInsets(0, 0, 0, 0);
  bg->SetRaycastTarget(false);
  bg->SetParent(*this);
  numberText = std::make_shared<TextElement>("Text");
  numberText->SetAnchor({0, 0}, {1, 1});
  numberText->SetEdgeInsets(0, 0, 0, 0);
  numberText->SetAlignment(engine::TextAnchor::MiddleCenter);
  numberText->SetFontSize(72);
  numberText->SetFontStyle(engine::FontStyle::Bold);
  numberText->SetText(std::to_string(number()));
  numberText->SetParent(*this);
  UpdateStatus();
}

void NumberElement::SetBetStatus(BetStatus status) {
  mBetStatus = status;
  UpdateStatus();
}

void NumberElement::SetSelected(bool selected) {
  mSelected = selected;
  UpdateStatus();
}

void NumberElement::UpdateStatus() {
  // Selection hides the bet status without changing it: a staked number that is selected turns
  // dark blue, and goes back to light blue when deselected.
  if (mSelected) {
    bg->SetColor(prizeui::Hex("#1A6DB6"));
    numberText->SetColor({1, 1, 1, 1});
    return;
  }
  switch (mBetStatus) {
    case BetStatus::NoBet: bg->SetColor({1, 1, 1, 1}); break;
    case BetStatus::DidBet: bg->SetColor(prizeui::Hex("#C1E2FF")); break;
    case BetStatus::WinBet: bg->SetColor(prizeui::Hex("#FFE035")); break;
  }
  numberText->SetColor(Default::mainTextColor);
}

}  // namespace app
