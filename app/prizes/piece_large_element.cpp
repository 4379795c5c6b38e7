/*
 * Shows a piece as a large card with its picture, its name and a button whose look follows the
 * piece's status. The card decides nothing on a tap: it calls pieceAction, which its owner sets.
 */
#include "app/prizes/piece_large_element.h"

#include "app/prizes/prize_ui.h"

namespace app {

PieceLargeElement::PieceLargeElement(const Piece& piece) : RootElement("Piece_" + piece.name.value_or("")) {
  bg = std::make_shared<ImageElement>("Bg", "Textures/SlotMachineScene/piece_bg_large");
  prizeui::Place(*bg, {0.5f, 1}, {0.5f, 1}, {0, 0});
  bg->SetRaycastTarget(false);
  bg->SetParent(*this);
  SetSize(bg->size());

  icon = std::make_shared<ImageElement>("Icon");
  icon->SetColor({1, 1, 1, 0});
  icon->SetAnchor({0.5f, 0.62637365f});
  icon->SetRaycastTarget(false);
  icon->SetParent(*bg);
  prizeui::FillFromUrl(*icon, piece.icon, {321, 321});

  label = prizeui::Label("Label", piece.name.value_or(""), 48, engine::TextAnchor::MiddleCenter, {320, 60},
                         prizeui::Hex("#8340D6"));
  // A long name shrinks to fit its 320 x 60 box, down to size 24.
  label->SetBestFit(true);
  label->SetMinFontSize(24);
  label->SetMaxFontSize(48);
  label->SetAnchor({0.5f, 0.1978022f});
  label->SetParent(*bg);

  button = std::make_shared<ButtonElement>("Button");
  button->textElement()->SetFontSize(38);
  button->textElement()->SetFontStyle(engine::FontStyle::Bold);
  button->onClick().AddListener([this] { ButtonTap(); });
  // Gives the button its sprite before the next line reads its height. Raising the centre by half
  // that height rests the button's lower edge on the card's bottom: a height of 80 puts the centre
  // at 40.
  UpdatePiece(piece);
  prizeui::Place(*button, {0.5f, 0}, {0.5f, 0.5f}, {0, button->size().y / 2});
  button->SetParent(*bg);
}

// Refreshes the button alone; icon and name stay as built.
void PieceLargeElement::UpdatePiece(const Piece& piece) {
  switch (piece.status) {
    case Piece::Status::Waiting:
      button->SetSpriteName("Textures/SlotMachineScene/button_green");
      button->textElement()->SetText("Waiting lottery");
      break;
    case Piece::Status::Draw:
      button->SetSpriteName("Textures/SlotMachineScene/button_red");
      button->textElement()->SetText("Click lottery");
      break;
    // Every status other than waiting or draw shows the progress count.
    default:
      button->SetSpriteName("Textures/SlotMachineScene/button_orange");
      button->textElement()->SetText("Lottery: " + std::to_string(piece.current) + "/" + std::to_string(piece.max));
      break;
  }
}

void PieceLargeElement::ButtonTap() {
  // A card whose action is unset ignores the tap.
  if (pieceAction) pieceAction();
}

}  // namespace app
