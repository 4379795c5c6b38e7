/*
 * Turns one Betting into a finished row, either a bet or the header of its period. Each
 * constructor picks its colours and words from the record, then hangs labels and pictures on the
 * row by anchors, so they follow the width the row is given afterwards. The record itself is not
 * kept, so a changed bet needs a new row.
 */
#include "app/prizes/bet_history_element.h"

#include "app/frame/currency_element.h"
#include "app/prizes/prize_ui.h"
#include "app/ui/default.h"

namespace app {

BetHistoryElement::BetHistoryElement(const Betting& b)
    : RootElement("No." + std::to_string(b.period) + " " + std::to_string(b.number)) {
  struct Look {
    engine::Color numberBg, numberText, currency, text;
    const char* status;
  };
  const engine::Color main = Default::mainTextColor, grey = prizeui::Hex("#C5D3E0"), white{1, 1, 1, 1};
  // Any state but Win and Lost falls through to the last look, "wait". A lost bet turns its badge
  // and words grey and halves the opacity of the coin picture.
  Look look = b.state == Betting::State::Win    ? Look{prizeui::Hex("#FFE035"), main, white, main, "win"}
              : b.state == Betting::State::Lost ? Look{grey, white, {1, 1, 1, 0.5f}, grey, "lost"}
                                                : Look{main, white, white, main, "wait"};

  numberBg = std::make_shared<RadiusImageElement>("Number Bg");
  numberBg->SetRadius(18);
  numberBg->SetSize({72, 72});
  prizeui::Place(*numberBg, {0, 0.5f}, {0, 0.5f}, {60, 0});
  numberBg->SetColor(look.numberBg);
  numberBg->SetParent(*this);
  number = prizeui::Label("Number_" + std::to_string(b.number), std::to_string(b.number), 48,
                          engine::TextAnchor::MiddleCenter, {0, 0}, look.numberText);
  number->SetAnchor({0, 0}, {1, 1});
  number->SetEdgeInsets(0, 0, 0, 0);
  number->SetParent(*numberBg);

  currency = std::make_shared<ImageElement>("Currency", "Textures/currency_24");
  currency->SetSize({44, 44});  // beside 48-point figures
  // The picture's right edge and the count's left edge meet at the same 0.45 of the row, so the
  // two values must move together: in a row 885 wide they meet at about 398.
  prizeui::Place(*currency, {0.45f, 0.5f}, {1, 0.5f}, {0, 0});
  currency->SetColor(look.currency);
  currency->SetRaycastTarget(false);
  currency->SetParent(*this);

  count = prizeui::Label("Count", CurrencyElement::GetCurrencyText(b.count), 48, engine::TextAnchor::MiddleLeft, {0, 0},
                         look.text);
  count->SetAnchor({0.45f, 0}, {1, 1});
  count->SetEdgeInsets(0, 0, 0, 0);
  count->SetParent(*this);

  statusText = prizeui::Label("Status", look.status, 48, engine::TextAnchor::MiddleRight, {0, 0}, look.text);
  statusText->SetAnchor({0.5f, 0}, {1, 1});
  statusText->SetEdgeInsets(0, 0, 60, 0);
  statusText->SetParent(*this);
}

BetHeaderElement::BetHeaderElement(const Betting& b) : RootElement("Header No." + std::to_string(b.period)) {
  header = prizeui::Label("Header", "No." + std::to_string(b.period), 36, engine::TextAnchor::MiddleLeft, {0, 0},
                          Default::mainTextColor);
  header->SetAnchor({0, 0}, {1, 1});
  header->SetEdgeInsets(30, 0, 0, 0);
  header->SetParent(*this);
  // A passed or unchecked draw adds nothing and leaves drawCheck null, so code that uses the label
  // has to test it first.
  if (b.drawCheck == DrawCheck::Failed) {
    drawCheck = prizeui::Label("Draw Check", "Draw check failed", 36, engine::TextAnchor::MiddleRight, {0, 0},
                               Default::mainTextErrorColor);
    drawCheck->SetAnchor({0, 0}, {1, 1});
    drawCheck->SetEdgeInsets(0, 0, 60, 0);
    drawCheck->SetParent(*this);
  }
}

}  // namespace app
