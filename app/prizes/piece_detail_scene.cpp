/*
 * Builds the page of one piece and, when the piece carries the purchase marker, the panel for
 * buying fragments of it. The caller puts the piece into the static currentPiece before the scene
 * loads, and LoadUI reads it to choose between the two layouts. Typing, the step buttons and a
 * finished purchase all pass through UpdateCount, which limits the count and rewrites the texts
 * that depend on it. OnUpdate keeps the countdown running from the clock.
 */
#include "app/prizes/piece_detail_scene.h"

#include <algorithm>
#include <cstdio>

#include "app/frame/currency_element.h"
#include "app/net/client.h"
#include "app/net/user.h"
#include "app/platform/weak.h"
#include "app/prizes/prize_ui.h"
#include "app/ui/radius_image_element.h"

namespace app {

using prizeui::Label;
using prizeui::Spacer;

namespace {
constexpr float kCanvasWidth = 1125;
// Whole numbers only; anything else (an empty field) leaves the count as it was.
bool ParseCount(const std::string& text, int32_t& out) {
  // Ten characters at most, sign included, keep the sum far inside 64 bits. "9999999999" is
  // accepted and then held at 2147483647 by the clamp below.
  if (text.empty() || text.size() > 10) return false;
  int64_t v = 0;
  size_t i = text[0] == '-' ? 1 : 0;
  // A lone minus sign has no digits and is refused.
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  if (text[0] == '-') v = -v;
  out = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  return true;
}
}  // namespace

bool PieceDetailScene::Purchase() const { return currentPiece && currentPiece->current == kPurchaseMarker; }

std::string PieceDetailScene::CountdownText(int64_t r) {
  // A draw time already passed shows zeros, not negative minutes and seconds.
  if (r < 0) r = 0;
  // Hours are not wrapped into days: 3725 seconds give "01:02:05" and 90000 give "25:00:00".
  int64_t hours = r / 3600, minutes = (r - hours * 3600) / 60, seconds = r % 60;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                static_cast<long long>(minutes), static_cast<long long>(seconds));
  return buffer;
}

void PieceDetailScene::LoadUI() {
  MyScene::LoadUI();
  // Without a piece from the caller an empty one stands in, because the layout below and the
  // countdown dereference it unchecked.
  if (!currentPiece) currentPiece = std::make_shared<Piece>();
  const Piece& piece = *currentPiece;
  // Must come before the panel is built, since the total and the input field take their first text
  // from buyCount.
  if (Purchase()) ResetMaxBuyCount();

  auto bg = std::make_shared<ImageElement>("Bg", "Textures/SlotMachineScene/star_bg");
  bg->SetAnchor({0.5f, 0.5f});
  bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
  bg->SetRaycastTarget(false);
  bg->SetParent(*canvas);

  content = std::make_shared<LayoutElement>("Content", LayoutElement::Layout::Vertical);
  content->SetAnchor({0, 0}, {1, 1});
  content->SetEdgeInsets(0, 0, 0, 0);
  content->verticalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  content->SetParent(*canvas);

  Spacer("Spacer", {10, 50})->SetParent(*content);
  std::make_shared<ImageElement>("Title", "Textures/SlotMachineScene/piece_detail_info")->SetParent(*content);
  Spacer("Spacer", {10, 40})->SetParent(*content);

  auto pieceBg = std::make_shared<RadiusImageElement>("Piece Bg");
  pieceBg->SetRadius(30);
  pieceBg->SetSize({450, 450});
  pieceBg->SetColor({1, 1, 1, 0.35f});
  pieceBg->SetParent(*content);
  auto icon = std::make_shared<ImageElement>("Piece Icon");
  // Zero alpha keeps the icon invisible for as long as no picture has been put into it.
  icon->SetColor({1, 1, 1, 0});
  icon->SetSize({450, 450});
  icon->SetParent(*pieceBg);
  prizeui::FillFromUrl(*icon, piece.icon, {450, 450});
  countdown = Label("Countdown", "Countdown\n00:00:00", 36, engine::TextAnchor::UpperCenter,
                    {TextElement::kFitToText, TextElement::kFitToText});
  prizeui::Place(*countdown, {1, 0}, {0, 0.5f}, {34, 0});
  countdown->SetParent(*pieceBg);
  Spacer("Spacer", {10, 45})->SetParent(*content);

  // The width leaves a margin of 111 on both sides of the canvas: 1125 - 222 = 903. The rows below
  // start at the same 111.
  Label("Piece Name", piece.name.value_or(""), 48, engine::TextAnchor::UpperCenter, {kCanvasWidth - 222, 150},
        prizeui::Hex("#EDDFFF"))
      ->SetParent(*content);
  if (!Purchase()) {
    std::make_shared<ImageElement>("Line", "Textures/SlotMachineScene/sp_line")->SetParent(*content);
    Spacer("Spacer", {10, 120})->SetParent(*content);
  }

  auto winner = Spacer("Unit Winner&Price", {kCanvasWidth, 190});
  winner->SetParent(*content);
  auto title = std::make_shared<ImageElement>("Winner Title", "Textures/SlotMachineScene/winner_title");
  auto frame = std::make_shared<ImageElement>("Winner Frame", "Textures/SlotMachineScene/avatar_mark_small");
  auto avatar = std::make_shared<RadiusImageElement>("Winner Avatar");
  avatar->SetRadius(50);
  avatar->SetSize({100, 100});
  avatar->SetColor({1, 1, 1, 0});
  avatar->SetLocalPosition(engine::Vec2{-4.8f, -3.9f});
  avatar->SetParent(*frame);
  prizeui::FillFromUrl(*avatar, piece.lastWinnerAvatar, {100, 100});
  auto name = Label("Winner Name", piece.lastWinnerName.value_or(""), 48, engine::TextAnchor::MiddleLeft,
                    {TextElement::kFitToText, 100}, prizeui::Hex("#F3EBFF"));
  float frameH = frame->size().y;
  // Without the panel the winner block is centred: the frame ends 10 left of the middle and the
  // name starts 10 right of it. With the panel it moves to the left margin, making room for the
  // unit price.
  if (!Purchase()) {
    prizeui::Place(*title, {0.5f, 1}, {0.5f, 1}, {0, 0});
    prizeui::Place(*frame, {0.5f, 0}, {1, 0}, {-10, 0});
    prizeui::Place(*name, {0.5f, 0}, {0, 0.5f}, {10, frameH / 2});
  } else {
    prizeui::Place(*title, {0, 1}, {0, 1}, {111, 0});
    prizeui::Place(*frame, {0, 0}, {0, 0}, {111, 0});
    // The name starts after the margin, the frame's width and a gap of 20, and is centred on the
    // frame's height.
    prizeui::Place(*name, {0, 0}, {0, 0.5f}, {111 + frame->size().x + 20, frameH / 2});
    auto unitCurrency = std::make_shared<ImageElement>("Unit Currency", "Textures/currency_44");
    // 0.728 is the middle of the count controls further down, which span 0.456 to 1 of the width,
    // so the price stands centred above them.
    prizeui::Place(*unitCurrency, {0.728f, 1}, {0.5f, 1}, {0, 0});
    unitCurrency->SetParent(*winner);
    auto unitPrice = Label("Unit Price", "Unit price: " + CurrencyElement::GetCurrencyText(piece.price), 54,
                           engine::TextAnchor::MiddleCenter, {TextElement::kFitToText, 80});
    prizeui::Place(*unitPrice, {0.728f, 0}, {0.5f, 0}, {0, 20});
    unitPrice->SetParent(*winner);
  }
  title->SetParent(*winner);
  frame->SetParent(*winner);
  name->SetParent(*winner);

  if (Purchase()) {
    Spacer("Spacer", {10, 86})->SetParent(*content);
    std::make_shared<ImageElement>("Line", "Textures/SlotMachineScene/sp_line")->SetParent(*content);
    Spacer("Spacer", {10, 64})->SetParent(*content);
    auto unit = Spacer("Unit Total&Count", {kCanvasWidth, 120});
    unit->SetParent(*content);
    totalPrice = Label("Total Price", TotalText(), 54, engine::TextAnchor::MiddleLeft, {TextElement::kFitToText, 120});
    prizeui::Place(*totalPrice, {0, 0.5f}, {0, 0.5f}, {111, 0});
    totalPrice->SetParent(*unit);
    auto countLayout = std::make_shared<LayoutElement>("Count Layout", LayoutElement::Layout::Horizontal);
    countLayout->SetAnchor({0.456f, 0}, {1, 1});
    countLayout->SetEdgeInsets(0, 0, 0, 0);
    countLayout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
    countLayout->SetParent(*unit);
    auto stepButton = [&](const std::string& id, const std::string& text) {
      auto b = std::make_shared<ButtonElement>(id);
      b->SetSpriteName("");
      b->SetSize({132, 132});
      b->textElement()->SetText(text);
      b->textElement()->SetFontSize(100);
      b->textElement()->SetFontStyle(engine::FontStyle::Bold);
      return b;
    };
    auto minus = stepButton("Minus Button", "-");
    minus->onClick().AddListener([this] { MinusTap(); });
    minus->SetParent(*countLayout);
    input = std::make_shared<InputFieldElement>("Input");
    input->image->Radius = 30;
    input->image->SetSprite(engine::Sprite::Load("Textures/SlotMachineScene/piece_input_bg"));
    input->SetSize({300, 132});
    input->text->SetAlignment(engine::TextAnchor::MiddleCenter);
    input->text->SetFontSize(54);
    input->text->SetFontStyle(engine::FontStyle::Bold);
    input->inputField->SetContentType(engine::InputField::ContentType::IntegerNumber);
    input->SetText(std::to_string(buyCount));
    // Runs on each change as well as at the end of editing. UpdateCount writes the limited number
    // back into the field, so typing 500 with a maximum of 20 turns into 20, while an emptied
    // field stays empty because it does not parse.
    auto entered = [this](const std::string& text) {
      int32_t n = 0;
      if (ParseCount(text, n)) UpdateCount(n);
    };
    input->onValueChanged().AddListener(entered);
    input->onEndEdit().AddListener(entered);
    input->SetParent(*countLayout);
    auto plus = stepButton("Plus Button", "+");
    plus->onClick().AddListener([this] { PlusTap(); });
    plus->SetParent(*countLayout);
  }

  Spacer("Spacer", {10, 100})->SetParent(*content);
  pieceProgress = Label("Piece Progress", "", 48, engine::TextAnchor::UpperCenter, {kCanvasWidth, 100});
  pieceProgress->SetText("Lottery:" + std::to_string(piece.current) + "/" + std::to_string(piece.max));
  pieceProgress->SetParent(*content);

  // The buy button belongs to the purchase layout but sits below the progress line, hence the
  // separate check after it.
  if (Purchase()) {
    buyButton = std::make_shared<ButtonElement>("Buy Button");
    buyButton->SetSpriteName("Textures/SlotMachineScene/button_orange_large");
    buyButton->textElement()->SetText("Exchange lotteries");
    buyButton->textElement()->SetFontSize(48);
    buyButton->textElement()->SetFontStyle(engine::FontStyle::Bold);
    buyButton->onClick().AddListener([this] { BuyTap(); });
    buyButton->SetParent(*content);
  }

  auto border = std::make_shared<ImageElement>("Border", "Textures/SlotMachineScene/gold_border");
  border->SetAnchor({0, 0}, {1, 1});
  border->SetEdgeInsets(0, 0, 0, 0);
  border->SetRaycastTarget(false);
  border->SetParent(*canvas);
}

void PieceDetailScene::OnStart() {
  MyScene::OnStart();
  currency->SetActive(true);
}

void PieceDetailScene::OnUpdate() {
  // Refreshes the text on every tenth frame. The counter starts at 0, so the very first update
  // already replaces the placeholder zeros.
  if (mFilter % 10 == 0) UpdateCountdown();
  ++mFilter;
}

void PieceDetailScene::UpdateCountdown() {
  int64_t now = engine::Clock::Current().UnixSeconds();
  // The next draw is one period after the last. Taking the difference from the clock each time,
  // rather than counting down, keeps slow or skipped frames from adding up to an error.
  int64_t r = currentPiece->lastDrawTime + currentPiece->period - now;
  countdown->SetText("Countdown\n" + CountdownText(r));
}

// Works out how many fragments can be bought and preselects that many. The cost of the fragments
// still needed is capped by the user's currency and divided by the price, rounding down: at price
// 50 with 30 needed the cost is 1500, and a balance of 1020 allows 1020 / 50 = 20.
void PieceDetailScene::ResetMaxBuyCount() {
  const Piece& p = *currentPiece;
  // A price of zero would divide by zero below, so nothing can be bought then.
  if (p.price <= 0) {
    maxBuyCount = buyCount = 0;
    return;
  }
  // In 32 bits, as the purchase always was; a product past the range is held at its edge.
  int64_t wanted = static_cast<int64_t>(p.price) * (static_cast<int64_t>(p.max) - p.current);
  int64_t limit = std::min<int64_t>(wanted, User::only().currency);
  maxBuyCount = buyCount = static_cast<int32_t>(std::clamp<int64_t>(limit, INT32_MIN, INT32_MAX) / p.price);
}

std::string PieceDetailScene::TotalText() const {
  int64_t total = static_cast<int64_t>(currentPiece->price) * buyCount;
  // Zero gets its own text so that it does not appear with a minus sign. Otherwise the minus marks
  // a cost: price 50 and count 20 show 1000 as an amount to be taken away.
  if (total <= 0) return "Total: 0";
  return "Total: -" + CurrencyElement::GetCurrencyText(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
}

// A negative request becomes 0 and one above maxBuyCount is held there. That is why the step
// buttons can pass buyCount - 1 and buyCount + 1 without checking the ends.
void PieceDetailScene::UpdateCount(int32_t n) {
  buyCount = n < 0 ? 0 : std::min(n, maxBuyCount);
  // The input and the total exist just in the purchase layout, so both are tested; the progress
  // line is made in either.
  if (input) input->SetText(std::to_string(buyCount));
  if (totalPrice) totalPrice->SetText(TotalText());
  pieceProgress->SetText("Lottery:" + std::to_string(currentPiece->current) + "/" + std::to_string(currentPiece->max));
}

void PieceDetailScene::MinusTap() { UpdateCount(buyCount - 1); }
void PieceDetailScene::PlusTap() { UpdateCount(buyCount + 1); }

void PieceDetailScene::BuyTap() {
  engine::Log::Info("Buy button tap");
  Weak<PieceDetailScene> alive(this);
  // Piece and count are fixed at the tap. The static currentPiece may be replaced and the count
  // edited before the reply, and the reply must be booked on what was really ordered.
  std::shared_ptr<Piece> piece = currentPiece;
  int32_t count = buyCount;
  Client::only(GetMyBehaviour()).PieceBuy(piece->code.value_or(""), count, [this, alive, piece, count](bool ok) {
    if (!ok) return;
    // Done before the scene check: the piece is shared and outlives the scene, so a purchase is
    // counted even if the user has already left.
    piece->current += count;
    if (!alive) return;
    // Reads the piece's new count, so it has to follow the addition above.
    ResetMaxBuyCount();
    UpdateCount(piece->current);
  });
}

void PieceDetailScene::BackTap() {
  MyScene::BackTap();
  // Any origin other than the pieces list, an unset one included, leads back to the slot machine.
  ChangeScene(currentFrom == "PieceListScene" ? "PieceListScene" : "SlotMachineScene");
}

}  // namespace app
