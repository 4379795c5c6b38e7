/*
 * Shows a piece as a tappable bubble whose parts all hang from the background node. Because the
 * bobbing component sits on that node, picture, bar and count move together while the button
 * itself, and its place in the layout, stay still.
 */
#include "app/prizes/piece_element.h"

#include <cmath>

#include "app/prizes/prize_ui.h"

namespace app {

PieceElement::PieceElement(const Piece& piece) : ButtonElement("Piece_" + piece.name.value_or("")) {
  SetSpriteName("");
  bg = std::make_shared<ImageElement>("Bg", "Textures/SlotMachineScene/piece_bg");
  bg->SetRaycastTarget(false);
  bg->AddComponent<PieceElementBehaviour>();
  bg->SetParent(*this);
  // The button has no picture of its own, so it takes the background's size as its touch area.
  SetSize(bg->size());

  icon = std::make_shared<ImageElement>("Icon");
  icon->SetColor({1, 1, 1, 0});
  icon->SetAnchor({0.5f, 0.6125f});
  icon->SetRaycastTarget(false);
  icon->SetParent(*bg);
  prizeui::FillFromUrl(*icon, piece.icon, {132, 132});

  progress = std::make_shared<ProgressElement>("Progress", "Textures/SlotMachineScene/piece_progress_bg",
                                               "Textures/SlotMachineScene/piece_progress");
  progress->SetAnchor({0.5f, 0.1375f});
  progress->SetParent(*bg);

  label = prizeui::Label("Label", "", 36, engine::TextAnchor::MiddleCenter,
                         {TextElement::kFitToText, TextElement::kFitToText});
  label->SetAnchor({0.5f, 0.1375f});
  label->SetParent(*bg);
  UpdatePiece(piece);
}

void PieceElement::UpdatePiece(const Piece& piece) {
  // A piece that needs no fragments shows an empty bar rather than a division by zero.
  progress->SetProgress(piece.max > 0 ? static_cast<float>(piece.current) / static_cast<float>(piece.max) : 0);
  label->SetText(std::to_string(piece.current) + "/" + std::to_string(piece.max));
}

void PieceElementBehaviour::OnStart() {
  myOffset = offset++;
  // Gives starts at 0, 300, 600 and 900 frames; the fifth bubble, at 1200, is in step with the
  // first again.
  cur = myOffset * duration / 4;
}

void PieceElementBehaviour::OnUpdate() {
  if (cur % 2 != 0) {
    ++cur;
    return;
  }
  const double kTwoPi = 6.283185307179586;
  // At frame 300 the sine is 1 and the offset 20; at 900 it is -20.
  float y = static_cast<float>(std::sin(static_cast<double>(cur % duration) / duration * kTwoPi) * 20);
  node().SetLocalPosition({0, y, 0});
  ++cur;
}

}  // namespace app
