#include "app/prizes/piece_list_scene.h"

#include "app/net/client.h"
#include "app/platform/weak.h"
#include "app/prizes/piece_detail_scene.h"
#include "app/prizes/piece_draw_window.h"
#include "app/prizes/prize_ui.h"
#include "app/prizes/slot_machine_scene.h"

namespace app {

void PieceListScene::LoadUI() {
  MyScene::LoadUI();
  auto bg = std::make_shared<ImageElement>("Bg", "Textures/SlotMachineScene/star_bg");
  bg->SetAnchor({0.5f, 0.5f});
  bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
  bg->SetRaycastTarget(false);
  bg->SetParent(*canvas);

  scrollView = std::make_shared<ScrollViewElement>("Scroll View");
  scrollView->SetAnchor({0, 0}, {1, 1});
  scrollView->SetEdgeInsets(0, 0, 0, 0);
  scrollView->SetHorizontal(false);
  scrollView->SetVertical(true);
  scrollView->SetShowVerticalBar(false);
  scrollView->SetParent(*canvas);
  auto& content = *scrollView->content;
  auto* column = content.AddComponent<engine::VerticalLayoutGroup>();
  column->childAlignment = engine::TextAnchor::UpperCenter;
  column->childControlWidth = column->childControlHeight = false;
  column->childForceExpandWidth = column->childForceExpandHeight = false;

  prizeui::Spacer("Spacer", {10, 250})->SetParent(content);
  title = std::make_shared<ImageElement>("Title", "Textures/SlotMachineScene/piece_title");
  title->SetParent(content);
  prizeui::Spacer("Spacer", {10, 60})->SetParent(content);

  const auto& pieces = SlotMachineScene::onlinePieces;
  const int rows = (static_cast<int>(pieces.size()) + 1) / 2;
  grid = std::make_shared<LayoutElement>("Grid", LayoutElement::Layout::Grid);
  grid->gridLayout->cellSize = {411, 705};
  grid->gridLayout->spacing = {100, 81};
  grid->gridLayout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->gridLayout->constraintCount = 2;
  grid->gridLayout->childAlignment = engine::TextAnchor::UpperCenter;
  grid->SetSize({411 * 2 + 100, rows > 0 ? rows * 786.0f - 81 : 0});
  grid->SetParent(content);
  Weak<PieceListScene> alive(this);
  for (const auto& piece : pieces) {
    auto card = std::make_shared<PieceLargeElement>(*piece);
    std::weak_ptr<RootElement> weakCard = card;
    card->pieceAction = [this, alive, piece, weakCard] {
      auto c = std::static_pointer_cast<PieceLargeElement>(weakCard.lock());
      if (alive && c) CardTap(piece, c);
    };
    card->SetParent(*grid);
    cards.push_back(card);
  }
  // The content spans the view's width; only its height is set.
  content.rectTransform().SetSizeDelta({0, title->size().y + 310 + rows * 786.0f});

  auto border = std::make_shared<ImageElement>("Border", "Textures/SlotMachineScene/gold_border");
  border->SetAnchor({0, 0}, {1, 1});
  border->SetEdgeInsets(0, 0, 0, 0);
  border->SetRaycastTarget(false);
  border->SetParent(*canvas);
}

void PieceListScene::OnStart() {
  MyScene::OnStart();
  currency->SetActive(true);
}

void PieceListScene::CardTap(const std::shared_ptr<Piece>& piece, const std::shared_ptr<PieceLargeElement>& card) {
  engine::Log::Info("Piece card tap");
  if (piece->status != Piece::Status::Draw) {
    PieceDetailScene::currentPiece = piece;
    PieceDetailScene::currentFrom = kSceneName;
    ChangeScene("PieceDetailScene");
    return;
  }
  Weak<PieceListScene> alive(this);
  std::weak_ptr<RootElement> weakCard = card;
  Client::only(GetMyBehaviour()).PieceDraw(piece->code.value_or(""), [this, alive, piece, weakCard](bool ok) {
    if (!ok) return;
    piece->status = Piece::Status::Progress;
    piece->current -= piece->max;
    if (!alive) return;
    LoadWindow(std::make_shared<PieceDrawWindow>(*piece));
    if (auto c = std::static_pointer_cast<PieceLargeElement>(weakCard.lock())) c->UpdatePiece(*piece);
  });
}

void PieceListScene::BackTap() {
  MyScene::BackTap();
  ChangeScene("SlotMachineScene");
}

}  // namespace app
