/*
 * Fills a window from one piece record: the last winner's framed picture and name, a fixed
 * message, the draw date and a close button, stacked from the top in a vertical layout. The
 * constructor does all of the building and keeps no reference to the piece, so later changes to
 * the record do not show.
 */
#include "app/prizes/piece_draw_window.h"

#include <ctime>

#include "app/frame/root_scene.h"
#include "app/prizes/prize_ui.h"
#include "app/ui/layout_element.h"
#include "app/ui/radius_image_element.h"

namespace app {

namespace {
// "dd/M/yyyy" in local time.
std::string LocalDate(int64_t unixSeconds) {
  // The local offset is added first and the result is then split as if it were UTC, which yields
  // local calendar fields. With an offset of 7200, second 82800 (23:00 on 1 January 1970) becomes
  // 90000 and prints "02/1/1970".
  std::time_t t = static_cast<std::time_t>(unixSeconds + engine::Clock::Current().LocalOffsetSecondsAt(unixSeconds));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  // The tm structure counts months from 0 and years from 1900.
  std::snprintf(buffer, sizeof buffer, "%02d/%d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return buffer;
}
}  // namespace

PieceDrawWindow::PieceDrawWindow(const Piece& piece) : WindowElement("Piece Draw Window") {
  auto drawBg = std::make_shared<ImageElement>("Draw Bg", "Textures/SlotMachineScene/draw_bg");
  drawBg->SetAnchor({0.5f, 0.5f});
  drawBg->SetParent(*content);
  auto layout = std::make_shared<LayoutElement>("Layout", LayoutElement::Layout::Vertical);
  layout->SetAnchor({0, 0}, {1, 1});
  layout->SetEdgeInsets(0, 0, 0, 0);
  layout->verticalLayout->childAlignment = engine::TextAnchor::UpperCenter;
  layout->SetParent(*drawBg);

  prizeui::Spacer("Spacer", {10, 100})->SetParent(*layout);
  auto frameSprite = engine::Sprite::Load("Textures/SlotMachineScene/avatar_mark_large");
  // The holder takes the size of the frame picture, or 260 x 260 if the sprite cannot be loaded,
  // so the stretched avatar inside still has an area to fill.
  engine::Vec2 frameSize = frameSprite ? engine::Vec2{frameSprite->rect().width, frameSprite->rect().height}
                                       : engine::Vec2{260, 260};
  auto avatarBg = prizeui::Spacer("Avatar Bg", frameSize);
  avatarBg->SetParent(*layout);
  auto avatar = std::make_shared<RadiusImageElement>("Avatar");
  avatar->SetRadius(30);
  avatar->SetColor({1, 1, 1, 0});
  avatar->SetAnchor({0, 0}, {1, 1});
  avatar->SetEdgeInsets(8, 9, 33, 32);
  avatar->SetParent(*avatarBg);
  // Tests for a prefix: rfind with position 0 can match just at the start. A missing address or
  // one of another form leaves the avatar transparent, with the frame alone showing.
  if (piece.lastWinnerAvatar && piece.lastWinnerAvatar->rfind("http", 0) == 0) {
    prizeui::FillFromUrl(*avatar, piece.lastWinnerAvatar, avatar->size());
    // Stretched over its frame, whatever the picture's size.
    avatar->SetAnchor({0, 0}, {1, 1});
  }
  auto fg = std::make_shared<ImageElement>("Avatar Fg", "Textures/SlotMachineScene/avatar_mark_large");
  // The frame lies over the avatar and is decoration, so it does not take touches.
  fg->SetRaycastTarget(false);
  fg->SetParent(*avatarBg);

  const engine::Color text = prizeui::Hex("#F4EBFF");
  prizeui::Spacer("Spacer", {10, 38})->SetParent(*layout);
  prizeui::Label("Name", piece.lastWinnerName.value_or(""), 48, engine::TextAnchor::UpperCenter, {700, 150}, text)
      ->SetParent(*layout);
  prizeui::Label("Content", "I'm sorry you didn't win the prize, good luck!", 48, engine::TextAnchor::UpperCenter,
                 {700, 240}, text)
      ->SetParent(*layout);
  prizeui::Label("Date", LocalDate(piece.lastDrawTime), 32, engine::TextAnchor::MiddleCenter, {700, 50},
                 prizeui::Hex("#D5BEF5"))
      ->SetParent(*layout);
  prizeui::Spacer("Spacer", {10, 30})->SetParent(*layout);
  close = std::make_shared<ButtonElement>("Close");
  close->SetSpriteName("Textures/SlotMachineScene/button_orange_large");
  close->textElement()->SetText("Good Luck Next Time");
  close->textElement()->SetFontSize(48);
  close->textElement()->SetFontStyle(engine::FontStyle::Bold);
  close->onClick().AddListener([this] { CloseTap(); });
  close->SetParent(*layout);
}

void PieceDrawWindow::CloseTap() {
  engine::Log::Info("Piece draw close tap");
  // shared_from_this needs the window to be owned by a shared_ptr already. That holds on a tap,
  // but it would not inside the constructor.
  RootScene::DismissWindow(std::static_pointer_cast<WindowElement>(shared_from_this()));
}

}  // namespace app
